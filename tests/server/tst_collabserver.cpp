#include "testkit.h"
#include "collab/solutiontextpacking.h"
#include "model/keldatamanager.h"
#include "serverprocess.h"

#include <QtTest>

// The server program as clients meet it: its replies, and how it survives
// clients that misbehave, vanish, or outlive it.

namespace {

// verdantis-server run as a command beside the data folder.
int runServerCommand(const QString &dataDir, const QStringList &arguments, QString *out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(VERDANTIS_SERVER), TestStore::Arguments(dataDir) + arguments);
    if (!p.waitForFinished(20000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

} // namespace

class TestCollabServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VERDANTIS_PREPARE_TEST_STORE();
        CKELDataManager m;
        m.NewSolution();
        QVERIFY(m.AddRequirement(u"R1"_qs, u"first one..."_qs));
        m_text = m.BuildSolutionText();
        QVERIFY(m.AddRequirement(u"R2"_qs, u"second"_qs));
        m_text2 = m.BuildSolutionText();
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        m_server.reset();
        m_dir.reset();
    }

    // One request after the other on one connection, each with its one reply.
    // $TEXT stands for a solution's text, $LEN for its length, $SAFE for it as
    // it travels back.
    void replies_data()
    {
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("expected");
        const QString save = u"FileSave#s#$LEN#$TEXT"_qs;
        const QString badName = u"This name cannot be used for a shared solution"_qs;

        QTest::newRow("list before login") << QStringList{u"FileListReq#"_qs} << QStringList{u"Please log in first"_qs};
        QTest::newRow("login with blanks around the id")
            << QStringList{u"UIDLog# ann##"_qs} << QStringList{u"Login refused"_qs};
        QTest::newRow("empty list") << QStringList{u"UIDLog#ann##"_qs, u"FileListReq#"_qs}
                                    << QStringList{u"UIDLogAck#ann#"_qs, u"FileListAck#"_qs};
        QTest::newRow("open of an unknown name")
            << QStringList{u"UIDLog#ann##"_qs, u"FileDownRec#nope#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"No shared solution has this name"_qs};
        QTest::newRow("operation on a solution not open")
            << QStringList{u"UIDLog#ann##"_qs, u"OpCont#s#addreq;tag:A;#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"The solution is not open on this connection"_qs};
        QTest::newRow("save of a text that is no solution")
            << QStringList{u"UIDLog#ann##"_qs, u"FileSave#s#5#hello"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"The text is not a solution"_qs};
        QTest::newRow("save, list, open")
            << QStringList{u"UIDLog#ann##"_qs, save, u"FileListReq#"_qs, u"FileDownRec#s#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"FileSaveAck#s#"_qs, u"FileListAck#s#"_qs,
                           u"FileDownAck#s#$SAFELEN#0#$SAFE"_qs};
        QTest::newRow("save of a text that is no solution over an open one")
            << QStringList{u"UIDLog#ann##"_qs, save, u"FileSave#s#3#abc"_qs, u"FileDownRec#s#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"FileSaveAck#s#"_qs, u"The text is not a solution"_qs,
                           u"FileDownAck#s#$SAFELEN#0#$SAFE"_qs};
        QTest::newRow("operation relayed to its sender")
            << QStringList{u"UIDLog#ann##"_qs, save, u"OpCont#s#addreq;tag:R2;desc:second;#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"FileSaveAck#s#"_qs, u"OpCont#s#addreq;tag:R2;desc:second;#"_qs};
        QTest::newRow("record that would end the packet")
            << QStringList{u"UIDLog#ann##"_qs, save, u"OpCont#s#addreq;tag:a..b;#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"FileSaveAck#s#"_qs, u"The record cannot be relayed"_qs};
        QTest::newRow("parent path as a name")
            << QStringList{u"UIDLog#ann##"_qs, u"FileSave#../x#$LEN#$TEXT"_qs, u"FileDownRec#../etc/passwd#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, badName, badName};
        QTest::newRow("control character in a name")
            << QStringList{u"UIDLog#ann##"_qs, u"FileSave#a\u0007b#$LEN#$TEXT"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, badName};
        QTest::newRow("10000-character name")
            << QStringList{u"UIDLog#ann##"_qs, u"FileSave#"_qs + QString(10000, u'n') + u"#$LEN#$TEXT"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, badName};
        QTest::newRow("earlier save that does not exist")
            << QStringList{u"UIDLog#ann##"_qs, save, u"HistDownReq#s#999#"_qs, u"HistDownReq#s#x#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"FileSaveAck#s#"_qs, u"The solution has no save with this id"_qs,
                           u"The solution has no save with this id"_qs};
        QTest::newRow("slash is only a character")
            << QStringList{u"UIDLog#ann##"_qs, u"FileSave#team/door#$LEN#$TEXT"_qs, u"FileListReq#"_qs}
            << QStringList{u"UIDLogAck#ann#"_qs, u"FileSaveAck#team/door#"_qs, u"FileListAck#team/door#"_qs};
    }

    void replies()
    {
        QFETCH(QStringList, requests);
        QFETCH(QStringList, expected);
        QVERIFY(start());
        CRawClient c;
        QVERIFY(c.Connect(m_server->Port()));
        // the replica of a just-saved solution writes its text anew
        CKELDataManager replica;
        QVERIFY(replica.LoadSolutionText(m_text));
        const QString safe = Collab::PacketSafeSolutionText(replica.BuildSolutionText());
        for (qsizetype i = 0; i < requests.size(); ++i) {
            QString request = requests[i];
            request.replace(u"$LEN"_qs, QString::number(m_text.size())).replace(u"$TEXT"_qs, m_text);
            QString want = expected[i];
            want.replace(u"$SAFELEN"_qs, QString::number(safe.size())).replace(u"$SAFE"_qs, safe);
            QCOMPARE(c.Ask(request), want);
        }
        QVERIFY(m_server->IsRunning());
    }

    // A stream the server cannot follow is answered with an error text and
    // closed; everyone else goes on being served.
    void streamFailuresClose_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("error");
        const auto text = [](const QString &t) { return CUtf16Decoder::Encode(t); };
        QTest::newRow("unknown keyword") << text(u"Hello#"_qs) << u"Unknown request"_qs;
        QTest::newRow("reply keyword sent back") << text(u"FileListAck#a#"_qs) << u"Unknown request"_qs;
        QTest::newRow("save longer than the limit") << text(u"FileSave#s#100000#"_qs) << u"Request too large"_qs;
        QTest::newRow("operation longer than the limit")
            << text(u"OpCont#s#"_qs + QString(40000, u'r')) << u"Request too large"_qs;
        QTest::newRow("length that is no number") << text(u"FileSave#s#4x#"_qs) << u"Malformed request"_qs;
        // half a character puts every later one out of step
        QTest::newRow("a byte too many") << QByteArray("x") + text(u"FileListReq#"_qs)
                                         << u"The request holds text that is not valid UTF-16"_qs;
    }

    void streamFailuresClose()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, error);
        QVERIFY(start({u"--max-packet"_qs, u"65536"_qs}));
        CRawClient other;
        QVERIFY(other.LogIn(m_server->Port()));

        CRawClient bad;
        QVERIFY(bad.LogIn(m_server->Port(), u"bob"_qs));
        bad.SendBytes(stream);
        QVERIFY(bad.WaitForReplies(2));
        QCOMPARE(bad.replies.at(1), error);
        QVERIFY(bad.WaitForClose());

        QCOMPARE(other.Ask(u"FileListReq#"_qs), u"FileListAck#"_qs);
    }

    // Half a save is not a save.
    void vanishingMidSave()
    {
        QVERIFY(start());
        CRawClient saver;
        QVERIFY(saver.LogIn(m_server->Port()));
        // the list request shares one write with the half save: its answer
        // shows the server has read the half save as well
        QCOMPARE(saver.Ask(u"FileListReq#"_qs + SaveRequest(u"s"_qs, m_text).left(m_text.size() / 2)),
                 u"FileListAck#"_qs);
        saver.Abort();

        CRawClient other;
        QVERIFY(other.LogIn(m_server->Port()));
        QCOMPARE(other.Ask(u"FileListReq#"_qs), u"FileListAck#"_qs);
        QCOMPARE(other.Ask(u"FileDownRec#s#"_qs), u"No shared solution has this name"_qs);
    }

    // Every holder receives every relayed record, in one order; a save by a
    // holder stores what the server's copy holds, and the history keeps both saves.
    void relayOrderAndSaveOfOpenSolution()
    {
        QVERIFY(start());
        CRawClient a, b;
        QVERIFY(a.LogIn(m_server->Port()));
        QVERIFY(b.LogIn(m_server->Port(), u"bob"_qs));
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text)), u"FileSaveAck#s#"_qs);
        QVERIFY(b.Ask(u"FileDownRec#s#"_qs).startsWith(u"FileDownAck#s#"_qs));

        const int n = 200;
        a.replies.clear();
        b.replies.clear();
        for (int i = 0; i < n; ++i) {
            (i % 2 ? a : b).Send(u"OpCont#s#addreq;tag:T"_qs + QString::number(i) + u";desc:;#"_qs);
        }
        QVERIFY(a.WaitForReplies(n));
        QVERIFY(b.WaitForReplies(n));
        QCOMPARE(a.replies, b.replies);
        QCOMPARE(QSet<QString>(a.replies.begin(), a.replies.end()).size(), n);

        // the server's text holds all of them, though the saver's text is older
        QCOMPARE(b.Ask(SaveRequest(u"s"_qs, m_text)), u"FileSaveAck#s#"_qs);
        const QString stored = m_server->StoredText(u"s"_qs);
        CKELDataManager check;
        QVERIFY(check.LoadSolutionText(stored));
        for (int i = 0; i < n; ++i)
            QVERIFY(check.FindRequirement(u"T"_qs + QString::number(i)));
        QCOMPARE(m_server->HistoryCount(u"s"_qs), 2);
    }

    // Saving over a solution that others hold, without holding it, would throw
    // away their edits: refused.
    void saveOverSolutionOthersHold()
    {
        QVERIFY(start());
        CRawClient a, b;
        QVERIFY(a.LogIn(m_server->Port()));
        QVERIFY(b.LogIn(m_server->Port(), u"bob"_qs));
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text)), u"FileSaveAck#s#"_qs);
        QCOMPARE(b.Ask(SaveRequest(u"s"_qs, m_text2)), u"The solution is open by other users; open it to save it"_qs);
        QCOMPARE(m_server->StoredText(u"s"_qs), m_text);
    }

    // What a client changed reaches the store without a save: by the periodic
    // store (a crash after it loses nothing), when the last client leaves, or
    // when the server is stopped in order.
    void storesWithoutASave_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("then");
        QTest::newRow("periodic store survives a crash") << u"1"_qs << u"crash"_qs;
        QTest::newRow("last client leaving") << u"3600"_qs << u"leave"_qs;
        QTest::newRow("orderly stop") << u"3600"_qs << u"stop"_qs;
    }

    void storesWithoutASave()
    {
        QFETCH(QString, interval);
        QFETCH(QString, then);
        QVERIFY(start({u"--store-interval"_qs, interval}));
        CRawClient a;
        QVERIFY(a.LogIn(m_server->Port()));
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text)), u"FileSaveAck#s#"_qs);
        QCOMPARE(a.Ask(u"OpCont#s#addreq;tag:R2;desc:second;#"_qs), u"OpCont#s#addreq;tag:R2;desc:second;#"_qs);
        if (then == u"crash") {
            QVERIFY(QTest::qWaitFor([&] { return m_server->StoredText(u"s"_qs) == m_text2; }, 15000));
            m_server->Kill();
            QVERIFY(start());
            CRawClient b;
            QVERIFY(b.LogIn(m_server->Port()));
            QVERIFY(b.Ask(u"FileDownRec#s#"_qs).endsWith(Collab::PacketSafeSolutionText(m_text2)));
        } else if (then == u"leave") {
            QCOMPARE(m_server->StoredText(u"s"_qs), m_text);
            a.Abort();
            QVERIFY(QTest::qWaitFor([&] { return m_server->StoredText(u"s"_qs) == m_text2; }, 10000));
            QCOMPARE(m_server->HistoryCount(u"s"_qs), 1);
        } else {
            QVERIFY(m_server->Stop());
            QCOMPARE(m_server->StoredText(u"s"_qs), m_text2);
        }
    }

    // With a users file only its users may log in, each with its own password;
    // the hashes are made by the server program itself.
    void usersFile_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reply");
        const QString wrong = u"Login refused: wrong user id or password"_qs;
        QTest::newRow("right password") << u"ann"_qs << u"oven door"_qs << u"UIDLogAck#ann#"_qs;
        QTest::newRow("user id with a colon") << u"b:b"_qs << u"b:pw"_qs << u"UIDLogAck#b:b#"_qs;
        QTest::newRow("another user's password") << u"ann"_qs << u"b:pw"_qs << wrong;
        QTest::newRow("no password") << u"ann"_qs << QString() << wrong;
        QTest::newRow("password with the case changed") << u"ann"_qs << u"Oven door"_qs << wrong;
        QTest::newRow("not a user") << u"eve"_qs << u"oven door"_qs << wrong;
        QTest::newRow("comment is no user") << u"carl"_qs << u"x"_qs << wrong;
    }

    void usersFile()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, reply);
        const QString path = m_dir->filePath(u"users.txt"_qs);
        QVERIFY(TestKit::WriteFile(path, "# carl:" + HashPassword(u"x"_qs).toUtf8()
                                             + "\n\nann:" + HashPassword(u"oven door"_qs).toUtf8()
                                             + "\n  b:b:" + HashPassword(u"b:pw"_qs).toUtf8() + "  \n"));
        QVERIFY(start({u"--users"_qs, path}));
        CRawClient c;
        QVERIFY(c.Connect(m_server->Port()));
        QCOMPARE(c.Ask(u"UIDLog#"_qs + user + u'#' + password + u'#'), reply);
        const bool in = reply.startsWith(u"UIDLogAck"_qs);
        QCOMPARE(c.Ask(u"FileListReq#"_qs), in ? u"FileListAck#"_qs : u"Please log in first"_qs);
    }

    void refusedStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("users"); // the users file $DIR/users.txt
        // a users file the server cannot trust stops it before it listens
        const QStringList usersFile{u"--users"_qs, u"$DIR/users.txt"_qs};
        const QByteArray ann("ann\n");
        QTest::newRow("user without a hash") << usersFile << 2 << u"users.txt line 1"_qs << ann;
        QTest::newRow("plain password") << usersFile << 2 << u"users.txt line 1"_qs << QByteArray("ann:secret\n");
        QTest::newRow("too few iterations")
            << usersFile << 2 << u"users.txt line 1"_qs
            << QByteArray("ann:pbkdf2-sha256$1000$c2FsdHNhbHQ=$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n");
        QTest::newRow("key not base64") << usersFile << 2 << u"users.txt line 1"_qs
                                        << QByteArray("ann:pbkdf2-sha256$200000$c2FsdHNhbHQ=$***\n");
        QTest::newRow("beyond this machine without TLS")
            << QStringList{u"--listen"_qs, u"0.0.0.0"_qs} << 2 << u"--insecure-listen"_qs << ann;
        QTest::newRow("certificate without its key")
            << QStringList{u"--tls-cert"_qs, u"$DIR/c.pem"_qs} << 2 << u"go together"_qs << ann;
        QTest::newRow("certificate that is not there")
            << QStringList{u"--tls-cert"_qs, u"$DIR/none.pem"_qs, u"--tls-key"_qs, u"$DIR/none.key"_qs} << 1
            << u"cannot read the certificate"_qs << ann;
        QTest::newRow("text that is no certificate")
            << QStringList{u"--tls-cert"_qs, u"$DIR/users.txt"_qs, u"--tls-key"_qs, u"$DIR/users.txt"_qs} << 1
            << u"no PEM certificate"_qs << ann;
        // the server never serves without its store, nor shows a password
        QTest::newRow("database out of reach")
            << QStringList{u"--database"_qs, u"postgresql://ann:s3cret@127.0.0.1:1/none"_qs} << 1
            << u"cannot reach the database postgresql://ann@127.0.0.1:1/none:"_qs << ann;
        QTest::newRow("database URL without a database")
            << QStringList{u"--database"_qs, u"postgresql://ann@127.0.0.1"_qs} << 2 << u"names no database"_qs << ann;
    }

    // A server that would listen in a way it cannot keep safe does not start.
    void refusedStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QByteArray, users);
        QVERIFY(TestKit::WriteFile(m_dir->filePath(u"users.txt"_qs), users));
        arguments.replaceInStrings(u"$DIR"_qs, m_dir->path());
        QProcess p;
        p.start(QStringLiteral(VERDANTIS_SERVER),
                QStringList{u"--port"_qs, u"0"_qs, u"--data"_qs, m_dir->filePath(u"data"_qs)} + arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(!err.contains(u"s3cret"_qs));
    }

    // Three wrong passwords from one address make it wait before the next try,
    // even with the right password; after the wait the right one gets in.
    void wrongPasswordsSlowDown()
    {
        const QString path = m_dir->filePath(u"users.txt"_qs);
        QVERIFY(TestKit::WriteFile(path, "ann:" + HashPassword(u"pw"_qs).toUtf8() + "\n"));
        QVERIFY(start({u"--users"_qs, path, u"--login-delay"_qs, u"500"_qs}));
        CRawClient c;
        QVERIFY(c.Connect(m_server->Port()));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(c.Ask(u"UIDLog#ann#guess#"_qs), u"Login refused: wrong user id or password"_qs);
        QCOMPARE(c.Ask(u"UIDLog#ann#pw#"_qs), u"Login refused: too many wrong passwords; try again later"_qs);
        // another connection from the same address waits as well
        CRawClient d;
        QVERIFY(d.Connect(m_server->Port()));
        QCOMPARE(d.Ask(u"UIDLog#ann#pw#"_qs), u"Login refused: too many wrong passwords; try again later"_qs);
        QString reply;
        for (int i = 0; i < 100 && !reply.startsWith(u"UIDLogAck"_qs); ++i) {
            QTest::qWait(100);
            reply = d.Ask(u"UIDLog#ann#pw#"_qs);
        }
        QCOMPARE(reply, u"UIDLogAck#ann#"_qs);
    }

    // Two saves listed with who made them; the first restored as a third save
    // once the server is stopped (while it runs, a restore is refused, as the
    // server would write its copy over it).
    void historyAndRestore()
    {
        QVERIFY(start());
        CRawClient a;
        QVERIFY(a.LogIn(m_server->Port()));
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text)), u"FileSaveAck#s#"_qs);
        QCOMPARE(a.Ask(u"OpCont#s#addreq;tag:R2;desc:second;#"_qs), u"OpCont#s#addreq;tag:R2;desc:second;#"_qs);
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text2)), u"FileSaveAck#s#"_qs);

        QString out;
        QCOMPARE(runServerCommand(m_dir->path(), {u"--history"_qs, u"s"_qs}, &out), 0);
        const QStringList lines = out.trimmed().split(u'\n');
        QCOMPARE(lines.size(), 2);
        const QString firstId = lines.last().section(u'\t', 0, 0);
        QCOMPARE(lines.last().section(u'\t', 2, 2), u"ann"_qs);
        QCOMPARE(runServerCommand(m_dir->path(), {u"--restore"_qs, u"s"_qs, firstId}, &out), 1);
        QVERIFY(out.contains(u"stop it before --restore"_qs));

        QVERIFY(m_server->Stop());
        QCOMPARE(runServerCommand(m_dir->path(), {u"--restore"_qs, u"s"_qs, u"999"_qs}, &out), 1);
        QCOMPARE(runServerCommand(m_dir->path(), {u"--restore"_qs, u"s"_qs, firstId}), 0);
        QCOMPARE(m_server->HistoryCount(u"s"_qs), 3);
        CKELDataManager restored;
        QVERIFY(restored.LoadSolutionText(m_server->StoredText(u"s"_qs)));
        QVERIFY(restored.FindRequirement(u"R1"_qs));
        QVERIFY(!restored.FindRequirement(u"R2"_qs));
        QVERIFY(start());
        CRawClient b;
        QVERIFY(b.LogIn(m_server->Port()));
        QVERIFY(b.Ask(u"FileDownRec#s#"_qs).endsWith(Collab::PacketSafeSolutionText(restored.BuildSolutionText())));
    }

    // Members change beside a running server, which reads them at the next open.
    void grantBesideARunningServer()
    {
        const QString path = m_dir->filePath(u"users.txt"_qs);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray hash = HashPassword(u"pw"_qs).toUtf8();
        f.write("ann:" + hash + "\nbob:" + hash + "\n");
        f.close();
        QVERIFY(start({u"--users"_qs, path}));
        CRawClient a, b;
        QVERIFY(a.Connect(m_server->Port()));
        QVERIFY(b.Connect(m_server->Port()));
        QCOMPARE(a.Ask(u"UIDLog#ann#pw#"_qs), u"UIDLogAck#ann#"_qs);
        QCOMPARE(b.Ask(u"UIDLog#bob#pw#"_qs), u"UIDLogAck#bob#"_qs);
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text)), u"FileSaveAck#s#"_qs);
        QVERIFY(b.Ask(u"FileDownRec#s#"_qs).startsWith(u"You are not a member"_qs));
        QString out;
        QCOMPARE(runServerCommand(m_dir->path(), {u"--grant"_qs, u"bob"_qs, u"s"_qs}, &out), 0);
        QCOMPARE(out.trimmed(), u"s: ann, bob"_qs);
        QVERIFY(b.Ask(u"FileDownRec#s#"_qs).startsWith(u"FileDownAck#s#"_qs));
        QCOMPARE(runServerCommand(m_dir->path(), {u"--revoke"_qs, u"ann"_qs, u"s"_qs}, &out), 1);
        QCOMPARE(runServerCommand(m_dir->path(), {u"--grant"_qs, u"bob"_qs, u"nothing"_qs}, &out), 1);
    }

    // A second server on the same store would relay and store its own copies:
    // it is refused, by the data folder's lock or by the database's.
    void oneServerPerStore()
    {
        QVERIFY(start());
        QTemporaryDir other;
        QStringList arguments = TestStore::Arguments(m_dir->path());
        if (TestStore::Cluster())
            arguments[1] = other.path(); // the same database from another folder
        QProcess second;
        second.start(QStringLiteral(VERDANTIS_SERVER), QStringList{u"--port"_qs, u"0"_qs} + arguments);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("another verdantis-server uses the"));
    }

    // The database server ending the server's session (a restart) costs at most
    // the write under way, refused to its sender; the next ones are stored and
    // relayed on a new session.
    void lostDatabaseSession()
    {
        if (!TestStore::Cluster())
            QSKIP("a SQLite store has no session to lose");
        QVERIFY(start());
        CRawClient a;
        QVERIFY(a.LogIn(m_server->Port()));
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text)), u"FileSaveAck#s#"_qs);
        const QString connection = u"terminator"_qs;
        {
            QSqlDatabase db = TestStore::Reader(m_dir->path(), connection);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND pid <> pg_backend_pid()"_qs));
            QVERIFY(q.next());
            // the session ends when its backend has gone
            QTRY_VERIFY(q.exec(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                               "pg_backend_pid()"_qs)
                        && q.next() && q.value(0).toInt() == 0);
        }
        QSqlDatabase::removeDatabase(connection);
        QCOMPARE(a.Ask(u"OpCont#s#addreq;tag:R2;desc:lost;#"_qs), u"The record could not be stored"_qs);
        QCOMPARE(a.Ask(u"OpCont#s#addreq;tag:R3;desc:stored;#"_qs), u"OpCont#s#addreq;tag:R3;desc:stored;#"_qs);
        QVERIFY(m_server->IsRunning());
        QCOMPARE(m_server->RecordCount(u"s"_qs), 1);
        // the server's copy let go of the refused record
        CRawClient b;
        QVERIFY(b.LogIn(m_server->Port(), u"bob"_qs));
        const QString opened = b.Ask(u"FileDownRec#s#"_qs);
        QVERIFY(opened.contains(u"R3"_qs) && !opened.contains(u"R2"_qs));
        // a save goes through a transaction, begun again on a new session too
        QCOMPARE(a.Ask(SaveRequest(u"s"_qs, m_text2)), u"FileSaveAck#s#"_qs);
        QCOMPARE(m_server->HistoryCount(u"s"_qs), 2);
    }

private:
    bool start(const QStringList &extra = {})
    {
        m_server = std::make_unique<CServerProcess>(m_dir->path(), extra);
        return m_server->Start();
    }

    QString m_text;  // a solution's text
    QString m_text2; // the same solution with one more requirement
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CServerProcess> m_server;
};

QTEST_GUILESS_MAIN(TestCollabServer)
#include "tst_collabserver.moc"
