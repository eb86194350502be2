// The allocator of long lists' per-row arrays: blocks past the huge-page
// size and below it keep their values as the array grows through both and
// shrinks again, and each is given back the way it was taken.

#include "RowArrays.h"

#include <QString>
#include <QtTest>

#include <cstdint>
#include <vector>

class TestRowArrays : public QObject {
    Q_OBJECT
private slots:
    void growsAndShrinksThroughTheHugeSize()
    {
        std::vector<int, RowsAllocator<int>> rows;
        // 4 million ints: 16 MB, past the size given in huge pages.
        for (int i = 0; i < 4'000'000; ++i)
            rows.push_back(i * 3);
        QCOMPARE(rows[12345], 12345 * 3);
        QCOMPARE(rows.back(), 3'999'999 * 3);
#if defined(__linux__)
        QCOMPARE(reinterpret_cast<std::uintptr_t>(rows.data()) % (std::uintptr_t(2) << 20), std::uintptr_t(0));
#endif
        rows.resize(1000);
        rows.shrink_to_fit();
        QCOMPARE(rows.size(), size_t(1000));
        QCOMPARE(rows[999], 999 * 3);
        std::vector<int, RowsAllocator<int>> moved = std::move(rows);
        QCOMPARE(moved[500], 1500);
    }

    void holdsTextsOfEveryRow()
    {
        std::vector<QString, RowsAllocator<QString>> heads(600'000);
        heads[599'999] = QStringLiteral("合计");
        heads.insert(heads.begin(), QStringLiteral("1"));
        QCOMPARE(heads.size(), size_t(600'001));
        QCOMPARE(heads.front(), QStringLiteral("1"));
        QCOMPARE(heads.back(), QStringLiteral("合计"));
        QVERIFY(heads[300'000].isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRowArrays)
#include "tst_rowarrays.moc"
