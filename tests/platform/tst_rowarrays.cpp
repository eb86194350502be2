// The allocator of long lists' per-row arrays: blocks past the huge-page
// size and below it keep their values as the array grows through both and
// shrinks again, and each is given back the way it was taken; inside a
// search's Reuse a block freed serves the next one asked of its size; a
// search's arrays come from the heap from the first search on, in huge
// pages.

#include "RowArrays.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

#include <cstdint>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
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

    void aSearchReusesTheLastResultsBlocks()
    {
        using Rows = std::vector<qint64, RowsAllocator<qint64>>;
        const size_t lines = 78'000; // about 600 kB
        {
            const rowarrays::Reuse search;
            auto last = std::make_unique<Rows>(lines, 7);
            const qint64* block = last->data();
            last.reset();
            QVERIFY(rowarrays::keptBytes() >= lines * sizeof(qint64));
            // A list a few lines longer finds the same block.
            Rows next(lines + 30, 1);
            QCOMPARE(next.data(), block);
            QCOMPARE(next.back(), qint64(1));
            QCOMPARE(rowarrays::keptBytes(), size_t(0));
            // A block of another size is freed, not kept beside it.
            auto other = std::make_unique<Rows>(lines * 2, 2);
            other.reset();
            QVERIFY(rowarrays::keptBytes() > 0);
            Rows third(lines / 2, 3);
            QCOMPARE(rowarrays::keptBytes(), size_t(0));
            auto kept = std::make_unique<Rows>(lines, 4);
            kept.reset();
            QVERIFY(rowarrays::keptBytes() > 0);
        }
        // The search over, nothing stays kept; nor outside one.
        QCOMPARE(rowarrays::keptBytes(), size_t(0));
        auto alone = std::make_unique<Rows>(lines, 5);
        alone.reset();
        QCOMPARE(rowarrays::keptBytes(), size_t(0));
        // Small blocks are left to the usual allocation.
        const rowarrays::Reuse search;
        auto small = std::make_unique<Rows>(1000, 6);
        small.reset();
        QCOMPARE(rowarrays::keptBytes(), size_t(0));
    }

    // A first search's arrays of a few megabytes come from the heap, as the
    // next search's do, not from memory mapped for each of them.
    void aSearchsArraysComeFromTheHeap()
    {
#if !defined(__GLIBC__)
        QSKIP("the C library's own heap");
#else
        rowarrays::keepSearchBlocksInHeap();
        const size_t mappedBefore = mallinfo2().hblkhd;
        for (const size_t bytes : {size_t(256) << 10, size_t(2) << 20, size_t(24) << 20}) {
            std::vector<char> sums(bytes, 1);
            QCOMPARE(mallinfo2().hblkhd, mappedBefore);
            QCOMPARE(sums.back(), char(1));
        }
#endif
    }

    // A search's heap room is advised into huge pages, so its arrays are
    // mapped 2 MiB at a time.
    void aSearchsHeapIsAdvisedIntoHugePages()
    {
#if !defined(__GLIBC__) || !defined(__linux__)
        QSKIP("Linux's advice on the C library's heap");
#else
        QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!mode.open(QIODevice::ReadOnly) || mode.readAll().contains("[never]"))
            QSKIP("a system that gives no huge pages");
        rowarrays::keepSearchBlocksInHeap();
        // Whether the kernel may give the mapping that holds p huge pages.
        const auto eligible = [](const void* p) {
            QFile maps(QStringLiteral("/proc/self/smaps"));
            if (!maps.open(QIODevice::ReadOnly))
                return -1;
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            bool inside = false;
            for (const QByteArray& line : maps.readAll().split('\n')) {
                static const QRegularExpression range(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
                if (const auto m = range.match(QString::fromLatin1(line)); m.hasMatch())
                    inside = m.captured(1).toULongLong(nullptr, 16) <= at && at < m.captured(2).toULongLong(nullptr, 16);
                else if (inside && line.startsWith("THPeligible:"))
                    return line.mid(12).trimmed().toInt();
            }
            return -1;
        };
        {
            const rowarrays::Reuse search;
            std::vector<char> sums(size_t(8) << 20, 1);
            QCOMPARE(eligible(sums.data() + sums.size() / 2), 1);
        }
#endif
    }
};

QTEST_GUILESS_MAIN(TestRowArrays)
#include "tst_rowarrays.moc"
