// Large blocks mapped for themselves: the bytes mapped for a size, and a
// block that starts on a huge page's boundary, reads as zeros and takes
// writes to its last byte.

#include "HugeBlocks.h"

#include <QtTest>

#include <cstdint>
#include <cstring>

// Holds hugeblocks to its size rule and to the memory it hands out. The size table fixes what
// mappedBytes returns, and the block test then relies on that figure to find the last mapped byte.
// Each block got from map goes back through unmap with the size first asked for, not the rounded
// one.
class TestHugeBlocks : public QObject {
    Q_OBJECT
private slots:
    void mappedBytes_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<qulonglong>("mapped");
        constexpr qulonglong mb = 1 << 20;
        QTest::newRow("one byte: one small page") << 1ULL << 4096ULL;
        QTest::newRow("a small page") << 4096ULL << 4096ULL;
        QTest::newRow("just past it") << 4097ULL << 8192ULL;
        // The turn lies at 1.5 MB: 1572863 bytes round up to 384 small pages, 1572864 bytes, while
        // one byte more takes the whole 2 MB.
        QTest::newRow("under three quarters of a huge page") << (3 * mb / 2 - 1) << (3 * mb / 2);
        QTest::newRow("three quarters: the whole huge page") << (3 * mb / 2) << (2 * mb);
        QTest::newRow("a huge page") << (2 * mb) << (2 * mb);
        QTest::newRow("a small tail past it") << (2 * mb + 1) << (2 * mb + 4096);
        // The tail alone is judged: 1.5 MB and one byte past the first huge page, so a second is
        // taken.
        QTest::newRow("a large tail past it") << (7 * mb / 2 + 1) << (4 * mb);
        QTest::newRow("a month's arrays") << 1868688ULL << (2 * mb);
    }
    void mappedBytes()
    {
        QFETCH(qulonglong, bytes);
        QFETCH(qulonglong, mapped);
        QCOMPARE(qulonglong(hugeblocks::mappedBytes(bytes)), mapped);
    }

    void blockIsAlignedZeroedAndWritable_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::newRow("below a huge page") << qulonglong(1'600'000);
        QTest::newRow("huge pages and a tail") << qulonglong(5'000'123);
    }
    void blockIsAlignedZeroedAndWritable()
    {
        QFETCH(qulonglong, bytes);
        auto* p = static_cast<unsigned char*>(hugeblocks::map(bytes));
        QVERIFY(p);
#if defined(__linux__)
        QCOMPARE(reinterpret_cast<std::uintptr_t>(p) % (std::uintptr_t(2) << 20), std::uintptr_t(0));
#endif
        const size_t mapped = hugeblocks::mappedBytes(bytes);
        QCOMPARE(int(p[0]), 0);
        QCOMPARE(int(p[bytes / 2]), 0);
        // This lies past the bytes asked for: 1600000 are mapped as 2097152, and the rounded-up
        // rest must be zeroed and writable too.
        QCOMPARE(int(p[mapped - 1]), 0);
        std::memset(p, 0x5a, mapped);
        QCOMPARE(int(p[mapped - 1]), 0x5a);
        hugeblocks::unmap(p, bytes);
    }

    void nothingAskedNothingMapped()
    {
        QCOMPARE(hugeblocks::map(0), nullptr);
        hugeblocks::unmap(nullptr, 1000); // harmless
    }
};

QTEST_GUILESS_MAIN(TestHugeBlocks)
#include "tst_hugeblocks.moc"
