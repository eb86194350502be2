// Customers and suppliers and the one-level classes: the rules of the record
// editor and the class dialogs, the lists and the search, on the database.

#include "FlatClasses.h"
#include "MasterListQuery.h"
#include "PartnerStore.h"
#include "PartnerTestKit.h"
#include "TestDb.h"

#include <QSqlRecord>
#include <QtTest>

using flatclasses::Table;

namespace {

// Exercises the partner store, the flat class functions and the list queries on a real database. A
// typical test constructs its own TestDb, seeds class rows and records through kit, calls one
// store function and then compares its result or reads the table back. Classes and records share
// the table named by T, so several tests check that a rule for one does not touch the other.
// Hidden records are seeded again and again because they still count for uniqueness and deletion
// but are left out of lists, groups and searches.
const QString T = QStringLiteral("picuslink");

// Builds the smallest set of values these tests hand to SaveCustomer. The keys are lower case, as
// in UpdateColumns, and a code left out is passed as an empty text.
partners::Values named(const QString& name, const QString& code = {}, const QString& kind = partners::Customer)
{
    return {{QStringLiteral("fname"), name}, {QStringLiteral("fbianma"), code}, {QStringLiteral("ftype"), kind}};
}

// Reads the first column from the query's present position to its end, so the query must be
// freshly run and must select the name first. Taking it by value lets a search result be passed in
// directly.
QStringList names(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The order matters: names() reads column 0, and the id check in the search test reads column 1.
const QStringList kNameFirst{QStringLiteral("FName"), QStringLiteral("FItemID")};

} // namespace

// QtTest runs the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once for each row.
class TestPartners : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, thus before the test body
    // creates its TestDb.
    void init() { kit::loginAdmin(); }

    void namesAndCodesAreUnique_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        // The result kind travels as an int, so the enum itself needs no metatype declaration.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString nameUsed = QStringLiteral("商户名称【%1】已经使用，系统不允许有重复的商户名称存在，请重新输入！");
        const QString codeUsed = QStringLiteral("商户编号【%1】已经使用，系统不允许有重复的商户编号存在，请重新输入！");
        QTest::newRow("supplier named like a customer")
            << QStringLiteral("Abc电缆") << QString() << int(partners::SaveResult::NameUsed)
            << nameUsed.arg(QStringLiteral("Abc电缆"));
        QTest::newRow("other case of latin letters")
            << QStringLiteral("aBC电缆") << QString() << int(partners::SaveResult::NameUsed)
            << nameUsed.arg(QStringLiteral("aBC电缆"));
        // The expected message quotes the name without its blanks, so trimming has to come before
        // both the comparison and the message.
        QTest::newRow("blanks around are trimmed")
            << QStringLiteral("  ABC电缆 ") << QString() << int(partners::SaveResult::NameUsed)
            << nameUsed.arg(QStringLiteral("ABC电缆"));
        QTest::newRow("a hidden record's name")
            << QStringLiteral("隐藏商户") << QString() << int(partners::SaveResult::NameUsed)
            << nameUsed.arg(QStringLiteral("隐藏商户"));
        // The name belongs to class 1 in the same table; the duplicate check must pass over class
        // rows.
        QTest::newRow("a class's name is free")
            << QStringLiteral("华南客户") << QString() << int(partners::SaveResult::Saved) << QString();
        // The name is unused here, so the code alone can cause the refusal.
        QTest::newRow("same code in other case")
            << QStringLiteral("新商户") << QStringLiteral("c-001") << int(partners::SaveResult::CodeUsed)
            << codeUsed.arg(QStringLiteral("c-001"));
        // The seed holds a record with an empty code. Two blanks trim to the same empty text,
        // which would clash if blank codes were compared.
        QTest::newRow("blank code never conflicts")
            << QStringLiteral("新商户") << QStringLiteral("  ") << int(partners::SaveResult::Saved) << QString();
        QTest::newRow("blank name") << QStringLiteral("   ") << QString() << int(partners::SaveResult::BlankName)
                                    << QStringLiteral("请输入【商户名称】。");
    }

    void namesAndCodesAreUnique()
    {
        // The new partner is a supplier in class 2 while the seeded cable firm is a customer in
        // class 1, so a refusal shows that uniqueness reaches across kinds and classes.
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(QString, message);
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("华南客户"));
        kit::addClass(T, 2, QStringLiteral("供应商"));
        kit::addRecord(
            T, 1, QStringLiteral("ABC电缆"), 1,
            {{QStringLiteral("FTYPE"), partners::Customer}, {QStringLiteral("fbianma"), QStringLiteral("C-001")}});
        kit::addRecord(T, 1, QStringLiteral("第二家"), 2, {{QStringLiteral("fbianma"), QString()}});
        kit::addRecord(T, 2, QStringLiteral("隐藏商户"), 1, {}, 1);
        // Counted after seeding and compared as a difference: a refused save must add no row, a
        // successful one exactly one.
        const int before = kit::count(QStringLiteral("select count(*) from picuslink"));
        // After the values come the new-record flag, the id of the record being edited (0 for a
        // new one) and the class id.
        const auto r = partners::SaveCustomer(named(name, code, partners::Supplier), true, 0, 2);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.message, message);
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink")), before + (r.ok() ? 1 : 0));
    }

    // The duplicate check has to leave out the record being edited but still see the others.
    // Record a holds C1 and its neighbour XYZ holds C2.
    void editKeepsItsOwnNameAndCode()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("客户"));
        const int a = kit::addRecord(T, 1, QStringLiteral("Abc电缆"), 1,
                                     {{QStringLiteral("fbianma"), QStringLiteral("C1")}});
        kit::addRecord(T, 1, QStringLiteral("XYZ"), 2, {{QStringLiteral("fbianma"), QStringLiteral("C2")}});
        // Name and code differ from the stored ones by letter case alone. Compared with its own
        // row, record a would be refused here.
        QVERIFY(partners::SaveCustomer(named(QStringLiteral("ABC电缆"), QStringLiteral("c1")), false, a, 1).ok());
        // The new spelling must be written even though it equals the old one when case is ignored.
        QCOMPARE(kit::value(T, QStringLiteral("FName"), a), QStringLiteral("ABC电缆"));
        // The name hits the neighbour while the code is its own, so the refusal must name the
        // name.
        const auto r = partners::SaveCustomer(named(QStringLiteral("xyz"), QStringLiteral("C1")), false, a, 1);
        QCOMPARE(int(r.kind), int(partners::SaveResult::NameUsed));
        // Now the other way round: its own name with the neighbour's code.
        const auto r2 = partners::SaveCustomer(named(QStringLiteral("Abc电缆"), QStringLiteral("c2")), false, a, 1);
        QCOMPARE(int(r2.kind), int(partners::SaveResult::CodeUsed));
    }

    // The next index is the highest in the class plus one, not the number of records plus one: 1,
    // 2 and 7 give 8, not 4.
    void newRecordTakesTheNextIndexOfItsClass()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        for (int idx : {1, 2, 7})
            kit::addRecord(T, 1, QStringLiteral("商户%1").arg(idx), idx);
        // Index 40 in the other class would lead to 41 if the maximum were taken over the whole
        // table.
        kit::addRecord(T, 2, QStringLiteral("别类"), 40);
        QVERIFY(partners::SaveCustomer(named(QStringLiteral("新一")), true, 0, 1).ok());
        // kit::count serves here to read a single number, the index of the new row.
        QCOMPARE(kit::count(QStringLiteral("select findex from picuslink where FName = '新一'")), 8);
        // A class without records has no highest index; numbering then starts at 1.
        kit::addClass(T, 30, QStringLiteral("空类"));
        QVERIFY(partners::SaveCustomer(named(QStringLiteral("新二")), true, 0, 30).ok());
        QCOMPARE(kit::count(QStringLiteral("select findex from picuslink where FName = '新二'")), 1);
        QCOMPARE(kit::count(QStringLiteral("select FParentID from picuslink where FName = '新二'")), 30);
    }

    // Saves a record with a distinct text per column, loads it back column by column, then edits
    // it on another date to see which values an edit leaves alone.
    void storedValues()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        partners::Values v = named(QStringLiteral(" 华东线缆 "), QStringLiteral(" HD01 "));
        // Each column gets its own text, so a shifted column would show.
        for (const QString& c : partners::UpdateColumns()) {
            // The parent is left out because the class id is passed as an argument, and the
            // discount because it gets its own value below.
            if (!v.contains(c) && c != QLatin1String("fparentid") && c != QLatin1String("fzhekou"))
                v.insert(c, QStringLiteral(" v_%1 ").arg(c));
        }
        // Replaces the customer kind that named() put in, so a save that fell back to a default
        // kind would show.
        v.insert(QStringLiteral("ftype"), partners::Supplier);
        v.insert(QStringLiteral("fpricestyle"), QString());
        // A blank discount is the special case: it must come back as "0", whereas the empty price
        // style above stays empty.
        v.insert(QStringLiteral("fzhekou"), QStringLiteral("  "));
        const QDate day(2024, 3, 5);
        QVERIFY(partners::SaveCustomer(v, true, 0, 1, day).ok());
        const int id = sql::scalar(QStringLiteral("select FItemID from picuslink where FName = :n"),
                                   {{QStringLiteral("n"), QStringLiteral("华东线缆")}})
                           .toInt();
        // toInt gives 0 when no row was found, and id 1 is the class row, so a larger id proves
        // that a separate record was written.
        QVERIFY(id > 1);
        const partners::Values stored = partners::LoadCustomer(id);
        QCOMPARE(stored.value(QStringLiteral("fbianma")), QStringLiteral("HD01"));
        QCOMPARE(stored.value(QStringLiteral("fzhekou")), QStringLiteral("0"));
        QCOMPARE(stored.value(QStringLiteral("fpricestyle")), QString());
        QCOMPARE(stored.value(QStringLiteral("ftype")), partners::Supplier);
        QCOMPARE(stored.value(QStringLiteral("fadddate")), QStringLiteral("2024-03-05"));
        QCOMPARE(stored.value(QStringLiteral("fhide")), QStringLiteral("0"));
        // The columns filled by the loop are recognised by their leading " v_"; the stored text
        // must have lost the blanks on both sides. Columns with values of their own were compared
        // above.
        for (const QString& c : partners::UpdateColumns()) {
            if (v.value(c).startsWith(QLatin1String(" v_")))
                QCOMPARE(stored.value(c), QStringLiteral("v_%1").arg(c));
        }
        // An edit on a later day keeps fadddate, findex and fhide; a discount
        // that is not a number is stored as typed.
        v.insert(QStringLiteral("fzhekou"), QStringLiteral("八折"));
        v.insert(QStringLiteral("ftype"), partners::Customer);
        // The date passed here is later than the first one and must have no effect on fadddate.
        QVERIFY(partners::SaveCustomer(v, false, id, 1, QDate(2025, 1, 1)).ok());
        const partners::Values edited = partners::LoadCustomer(id);
        QCOMPARE(edited.value(QStringLiteral("fadddate")), QStringLiteral("2024-03-05"));
        QCOMPARE(edited.value(QStringLiteral("findex")), stored.value(QStringLiteral("findex")));
        QCOMPARE(edited.value(QStringLiteral("fzhekou")), QStringLiteral("八折"));
        QCOMPARE(edited.value(QStringLiteral("ftype")), partners::Customer);
    }

    // Two records share one group, which must be listed once, and the group used by the hidden
    // record alone must not appear.
    void groupsOfVisibleRows()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addRecord(T, 1, QStringLiteral("a"), 1, {{QStringLiteral("fgroup"), QStringLiteral("北方")}});
        kit::addRecord(T, 1, QStringLiteral("b"), 2, {{QStringLiteral("fgroup"), QStringLiteral("北方")}});
        kit::addRecord(T, 1, QStringLiteral("c"), 3, {{QStringLiteral("fgroup"), QStringLiteral("秘密")}}, 1);
        kit::addRecord(T, 1, QStringLiteral("d"), 4, {{QStringLiteral("fgroup"), QStringLiteral("南方")}});
        // The class row has no group: an empty entry comes with it.
        QCOMPARE(partners::GroupList(), (QStringList{QString(), QStringLiteral("北方"), QStringLiteral("南方")}));
    }

    // Words are joined by "and", but each may be found in a different column. Giving each search
    // column its own record makes a column dropped from the query show up as a missing row.
    void searchNeedsEveryWordInAnyColumn()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        const QStringList cols = partners::SearchColumns();
        // One record per search column holding "key" there, plus "zz" in its name.
        for (int i = 0; i < cols.size(); ++i) {
            const QString col = cols[i];
            // Even positions become customers in class 1 and odd ones suppliers in class 2, so the
            // result has to span both.
            QList<QPair<QString, QString>> extra{
                {QStringLiteral("FTYPE"), i % 2 ? partners::Supplier : partners::Customer}};
            QString name = QStringLiteral("zz%1").arg(i);
            // For the name column the name itself must hold both words; the other records have
            // "zz" in the name and "key" in the column under test.
            if (col.compare(QLatin1String("fname"), Qt::CaseInsensitive) == 0)
                name = QStringLiteral("zz-KEY-name");
            else
                extra.append({col, QStringLiteral("x key %1").arg(i)});
            kit::addRecord(T, 1 + i % 2, name, i + 1, extra);
        }
        kit::addRecord(T, 1, QStringLiteral("zz only office"), 20, {{QStringLiteral("fmemo"), QStringLiteral("key")}});
        kit::addRecord(T, 1, QStringLiteral("zz hidden key"), 21, {}, 1);
        // Word order, letter case and the number of blanks between words must not matter.
        QStringList all = names(partners::Search(kNameFirst, QStringLiteral("KEY   zz")));
        QCOMPARE(all.size(), cols.size()); // memo is no search column; hidden rows never show
        // Rows come by id, so this also expects fname to be the first of the search columns.
        QCOMPARE(all.first(), QStringLiteral("zz-KEY-name"));
        // Ordered by id over both classes and both kinds.
        QSqlQuery q = partners::Search(kNameFirst, QStringLiteral("key zz"));
        int last = 0;
        while (q.next()) {
            // Strictly greater, so a record returned twice would fail as well as one out of order.
            QVERIFY(q.value(1).toInt() > last);
            last = q.value(1).toInt();
        }
        // The last argument narrows the result to one kind. Kinds alternate, so an even number of
        // columns leaves half: 6 columns would give 3 rows.
        QCOMPARE(names(partners::Search(kNameFirst, QStringLiteral("key zz"), true)).size(), cols.size() / 2);
        // One word that matches nowhere empties the result, although "key" alone would match.
        QVERIFY(names(partners::Search(kNameFirst, QStringLiteral("key nothing"))).isEmpty());
        // The percent sign is searched for as a plain character; taken as an SQL wildcard it would
        // match "key".
        QVERIFY(names(partners::Search(kNameFirst, QStringLiteral("k%y"))).isEmpty());
    }

    // Records are inserted against their index order, 5 before 2, so insertion order cannot pass
    // for sorting. The hidden one and the one in class 2 must stay out.
    void classListIsOneClassByIndex()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        kit::addRecord(T, 1, QStringLiteral("后"), 5, {{QStringLiteral("FTYPE"), partners::Customer}});
        kit::addRecord(T, 1, QStringLiteral("先"), 2, {{QStringLiteral("FTYPE"), partners::Supplier}});
        kit::addRecord(T, 1, QStringLiteral("藏"), 1, {}, 1);
        kit::addRecord(T, 2, QStringLiteral("别"), 1);
        QCOMPARE(names(partners::ClassList(kNameFirst, 1)), (QStringList{QStringLiteral("先"), QStringLiteral("后")}));
        // With the flag set, the supplier goes and the customer stays.
        QCOMPARE(names(partners::ClassList(kNameFirst, 1, true)), QStringList{QStringLiteral("后")});
    }

    void layoutFieldsLineUp()
    {
        TestDb db;
        // The fields of the untouched layout serve as the baseline for the comparison with the
        // added row.
        const QStringList fields = masterlist::LayoutFields(T, T);
        QVERIFY(fields.contains(QStringLiteral("FItemID")));
        QVERIFY(fields.contains(QStringLiteral("FName")));
        // A layout row naming no column of the table keeps its place, empty.
        sql::exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, fwidth, findex) "
                                 "values ('picuslink', 'FName; drop table picuslink', '坏', 10, 99)"));
        // The added row has index 99 and is expected last. Its field name contains a second SQL
        // statement; as it names no column, an empty entry must take its place.
        const QStringList withBad = masterlist::LayoutFields(T, T);
        QCOMPARE(withBad.size(), fields.size() + 1);
        QCOMPARE(withBad.last(), QString());
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addRecord(T, 1, QStringLiteral("一"), 1);
        QSqlQuery q = partners::ClassList(withBad, 1);
        QVERIFY(q.next());
        // The query returns one column per layout field, the empty one included, so that values
        // and captions keep the same positions.
        QCOMPARE(q.record().count(), withBad.size());
    }

    // --- classes

    void classNames_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << true << QStringLiteral("  ") << QStringLiteral("必须输入【分类名称】！");
        QTest::newRow("used by another class")
            << true << QStringLiteral("Abc") << QStringLiteral("【分类名称】已经使用，请重新输入！");
        // Class names are compared with letter case, unlike partner names.
        QTest::newRow("other letter case is another name") << true << QStringLiteral("ABC") << QString();
        QTest::newRow("own unchanged name") << false << QStringLiteral("Abc") << QString();
        QTest::newRow("rename onto another class")
            << false << QStringLiteral("乙") << QStringLiteral("【分类名称】已经使用，请重新输入！");
        QTest::newRow("a record's name is free") << true << QStringLiteral("某客户") << QString();
    }

    void classNames()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("Abc"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        kit::addRecord(T, 1, QStringLiteral("某客户"), 1);
        // Id 1 is passed for new classes too. "Abc" is the name of class 1 and is still refused
        // for a new class, so the id excuses a duplicate only when editing.
        const auto r = flatclasses::SaveClass(Table::Customer, isNew, 1, name);
        QCOMPARE(r.message, message);
        if (r.ok() && !isNew)
            QCOMPARE(kit::value(T, QStringLiteral("FName"), 1), name.trimmed());
    }

    // A new class takes its id and its index from different sets of rows, and the seed keeps the
    // two maxima apart.
    void newClassKeys()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"), 4);
        kit::addClass(T, 2, QStringLiteral("乙"), 9);
        kit::addRecord(T, 1, QStringLiteral("r"), 30);
        // Puts the highest id on a record: 57 over all rows gives 58. Among the classes the
        // highest index is 9, giving 10; the record's index 30 must not count.
        sql::exec(QStringLiteral("update picuslink set FItemID = 57 where FName = 'r'"));
        QVERIFY(flatclasses::SaveClass(Table::Customer, true, 0, QStringLiteral(" 丙 ")).ok());
        // The id follows every row of the table, the order only the classes.
        QCOMPARE(kit::value(T, QStringLiteral("FName"), 58), QStringLiteral("丙"));
        QCOMPARE(kit::value(T, QStringLiteral("FIndex"), 58).toInt(), 10);
        QCOMPARE(kit::value(T, QStringLiteral("FParentID"), 58).toInt(), 0);
        QCOMPARE(kit::value(T, QStringLiteral("FHide"), 58).toInt(), 0);
        // Editing changes the name only.
        QVERIFY(flatclasses::SaveClass(Table::Customer, false, 58, QStringLiteral("丁")).ok());
        QCOMPARE(kit::value(T, QStringLiteral("FName"), 58), QStringLiteral("丁"));
        QCOMPARE(kit::value(T, QStringLiteral("FIndex"), 58).toInt(), 10);
    }

    // The same rules run on both tables through flatclasses::Table. An empty refusal means that
    // the delete must succeed.
    void classDeleteRules_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("classes");
        QTest::addColumn<bool>("hiddenRecord");
        QTest::addColumn<QString>("refusal");
        // A hidden record blocks the delete although the user cannot see it in the lists.
        QTest::newRow("partner class with only hidden records")
            << int(Table::Customer) << 2 << true
            << QStringLiteral("商户分类【甲】下存在商户名单，不能删除此商户分类！");
        QTest::newRow("the only partner class") << int(Table::Customer) << 1 << false
                                                << QStringLiteral("商户分类必须至少有一个，不能删除最后一个商户分类！");
        QTest::newRow("an empty partner class of two") << int(Table::Customer) << 2 << false << QString();
        QTest::newRow("contact class with only hidden records")
            << int(Table::Linker) << 2 << true
            << QStringLiteral("联系人分类【甲】下存在联系人名单，不能删除此联系人分类！");
        // The contact table may lose its last class; the partner table above may not.
        QTest::newRow("the only contact class") << int(Table::Linker) << 1 << false << QString();
    }

    void classDeleteRules()
    {
        QFETCH(int, table);
        QFETCH(int, classes);
        QFETCH(bool, hiddenRecord);
        QFETCH(QString, refusal);
        TestDb db;
        const Table t = Table(table);
        const QString name = flatclasses::TableName(t);
        kit::addClass(name, 1, QStringLiteral("甲"));
        if (classes > 1)
            kit::addClass(name, 2, QStringLiteral("乙"));
        if (hiddenRecord)
            kit::addRecord(name, 1, QStringLiteral("看不见"), 1, {}, 1);
        // Class 1 is the target in each row; the second class is there only so that the last-class
        // rule does not apply.
        QCOMPARE(flatclasses::DeleteClass(t, 1, QStringLiteral("甲")), refusal);
        QCOMPARE(kit::count(QStringLiteral("select count(*) from %1 where FItemID = 1").arg(name)),
                 refusal.isEmpty() ? 0 : 1);
    }

    void recordsOfAClassAndMoves()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        const int a = kit::addRecord(T, 1, QStringLiteral("a"), 6);
        kit::addRecord(T, 1, QStringLiteral("b"), 2, {}, 1);
        const int c = kit::addRecord(T, 2, QStringLiteral("c"), 1);
        // The move changes the class but keeps the index: record a still has 6 in its new class.
        flatclasses::MoveRecord(Table::Customer, a, 2);
        QCOMPARE(flatclasses::ClassOf(Table::Customer, a), 2);
        QCOMPARE(kit::value(T, QStringLiteral("findex"), a).toInt(), 6);
        // The return value is the number of rows deleted, and hidden records go too.
        QCOMPARE(flatclasses::DeleteClassRecords(Table::Customer, 1), 1); // the hidden one
        // Both c and the moved record a are in class 2 by now.
        QCOMPARE(flatclasses::DeleteClassRecords(Table::Customer, 2), 2);
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink")), 2); // the classes stay
        // ClassOf answers 0 for a record that no longer exists.
        QCOMPARE(flatclasses::ClassOf(Table::Customer, c), 0);
    }
};

// Starts a QCoreApplication without a GUI, so these tests need no display. The moc include below
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPartners)
#include "tst_db_partners.moc"
