#include "solutionstore.h"
#include "teststore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The server's store on its own: which saves history keeps, how records
// sit beside the current text, and who may read the files.
class TestSolutionStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { VERDANTIS_PREPARE_TEST_STORE(); }

    void databaseUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::addColumn<QString>("password");
        QTest::newRow("user, host, database")
            << u"postgresql://ann@db.example/plant"_qs << u"postgresql://ann@db.example/plant"_qs << QString();
        QTest::newRow("password and port, never shown") << u"postgresql://ann:s%40cret@10.0.0.5:5433/plant"_qs
                                                        << u"postgresql://ann@10.0.0.5:5433/plant"_qs << u"s@cret"_qs;
        QTest::newRow("local socket, libpq's user")
            << u"postgres:///plant"_qs << u"postgresql:///plant"_qs << QString();
        QTest::newRow("libpq options") << u"postgresql://ann@h/plant?sslmode=verify-full"_qs
                                       << u"postgresql://ann@h/plant"_qs << QString();
        QTest::newRow("no database") << u"postgresql://ann@h"_qs << QString() << QString();
        QTest::newRow("database with a slash") << u"postgresql://ann@h/a/b"_qs << QString() << QString();
        QTest::newRow("option smuggling another")
            << u"postgresql://h/p?sslmode=disable;host=evil"_qs << QString() << QString();
        QTest::newRow("a file path") << u"/var/lib/verdantis"_qs << QString() << QString();
    }

    // A URL gives its parts; what is shown of it never holds the password.
    void databaseUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QFETCH(QString, password);
        const std::optional<CDatabaseUrl> parsed = CDatabaseUrl::Parse(url);
        QCOMPARE(parsed.has_value(), !shown.isEmpty());
        if (parsed) {
            QCOMPARE(parsed->Display(), shown);
            QCOMPARE(parsed->password, password);
        }
    }

    // Saves written as "id@hours ago"; the rule drops the listed ids.
    void historyToDrop_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QList<qint64>>("dropped");
        QTest::newRow("newest three of five")
            << 3 << QStringList{u"1@50"_qs, u"2@40"_qs, u"3@30"_qs, u"4@2"_qs, u"5@1"_qs} << QList<qint64>{2, 1};
        QTest::newRow("fewer than kept") << 10 << QStringList{u"1@5000"_qs, u"2@1"_qs} << QList<qint64>{};
        QTest::newRow("the last week whole")
            << 0 << QStringList{u"1@160"_qs, u"2@100"_qs, u"3@99"_qs, u"4@1"_qs, u"5@0"_qs} << QList<qint64>{};
        // 10 days ago at 02:00, 06:00 and 10:00 (now is 12:00): the newest stays
        QTest::newRow("one a day after a week")
            << 0 << QStringList{u"1@250"_qs, u"2@246"_qs, u"3@242"_qs, u"4@1"_qs} << QList<qint64>{2, 1};
        QTest::newRow("nothing older than 90 days")
            << 0 << QStringList{u"1@4800"_qs, u"2@2400"_qs, u"3@2100"_qs, u"4@1"_qs} << QList<qint64>{2, 1};
        QTest::newRow("the newest save stays however old")
            << 0 << QStringList{u"1@3200"_qs, u"2@3000"_qs} << QList<qint64>{1};
    }

    void historyToDrop()
    {
        QFETCH(int, keep);
        QFETCH(QStringList, saves);
        QFETCH(QList<qint64>, dropped);
        const QDateTime now(QDate(2026, 12, 7), QTime(12, 0), Qt::UTC);
        QList<CHistoryEntry> entries;
        for (const QString &s : saves) {
            const QStringList parts = s.split(u'@');
            entries.append({parts[0].toLongLong(), now.addSecs(-3600 * parts[1].toLongLong()), u"ann"_qs, 10});
        }
        QCOMPARE(CSolutionStore::HistoryToDrop(entries, keep, now), dropped);
    }

    void recordsFollowTheText_data()
    {
        QTest::addColumn<int>("batch");
        QTest::newRow("a few records") << 3;
        QTest::newRow("a statement's worth") << 64;
        QTest::newRow("more than two statements") << 150;
    }

    // A solution is its text plus the records stored after it, in the order
    // they came however many came at once; storing a new text takes the records
    // it holds away, in one step.
    void recordsFollowTheText()
    {
        QFETCH(int, batch);
        QTemporaryDir dir;
        CSolutionStore store(dir.path(), TestStore::Database(dir.path()));
        QVERIFY(store.Open());
        QVERIFY(store.Save(u"a"_qs, u"text 1"_qs, u"ann"_qs));
        QList<std::pair<QString, QString>> rows;
        QStringList ofA;
        for (int i = 0; i < batch; ++i) {
            const QString name = i % 3 == 1 ? u"b"_qs : u"a"_qs;
            rows.append({name, u"r%1"_qs.arg(i)});
            if (name == u"a"_qs)
                ofA.append(rows.last().second);
        }
        QVERIFY(store.AppendRecords(rows));
        QCOMPARE(store.Records(u"a"_qs), ofA);
        QVERIFY(store.Store(u"a"_qs, u"text 2"_qs));
        QCOMPARE(store.Records(u"a"_qs), QStringList{});
        QCOMPARE(store.Records(u"b"_qs).size(), batch / 3 + (batch % 3 == 2));
        QCOMPARE(store.Load(u"a"_qs).value_or(QString()), u"text 2"_qs);
        // the first saver owns it; a later one does not take it over
        QVERIFY(store.Save(u"a"_qs, u"text 3"_qs, u"bob"_qs));
        QCOMPARE(store.Owner(u"a"_qs), u"ann"_qs);
        QVERIFY(!store.IsMember(u"a"_qs, u"bob"_qs));
    }

    void filesAreTheServersOwn()
    {
        if (TestStore::Cluster())
            QSKIP("PostgreSQL keeps its files itself");
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_qs);
        CSolutionStore store(data);
        QVERIFY(store.Open());
        QVERIFY(store.Save(u"a"_qs, u"text"_qs, u"ann"_qs));
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(data) & others, QFile::Permissions());
        QCOMPARE(QFile::permissions(store.FilePath()) & others, QFile::Permissions());
        QVERIFY(QFile::permissions(store.FilePath()) & QFile::WriteOwner);
    }
};

QTEST_GUILESS_MAIN(TestSolutionStore)
#include "tst_solutionstore.moc"
