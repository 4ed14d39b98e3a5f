#include "serveroptions.h"

#include <QCommandLineParser>
#include <QStandardPaths>

namespace {

bool positiveNumber(const QString &text, qint64 max, qint64 &out)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 0 || n > max)
        return false;
    out = n;
    return true;
}

} // namespace

bool ParseServerCommandLine(const QStringList &arguments, CServerCommandLine &out, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Collaboration server of Verdantis: keeps shared solutions and relays every edit to the users who have "
        "the solution open.\nWithout --users any user id may log in. Without --tls-cert and --tls-key the "
        "protocol is not encrypted, and the server listens on this machine only unless --insecure-listen."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1; 0.0.0.0 for all)."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (default 8002; 0 picks a free one)."),
                                  QStringLiteral("port"), QString::number(Collab::kDefaultPort));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder of the solution database (default: the user's data folder)."),
                                  QStringLiteral("dir"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Keep the solutions in PostgreSQL: postgresql://user[:password]@host[:port]/database (the "
                       "password better in PGPASSWORD or ~/.pgpass). Default: SQLite in the data folder."),
        QStringLiteral("url"));
    const QCommandLineOption users(
        QStringLiteral("users"),
        QStringLiteral("File of the users who may log in, one USER:HASH a line, the hash made by "
                       "--hash-password (default: any user id, no password)."),
        QStringLiteral("file"));
    const QCommandLineOption storeInterval(QStringLiteral("store-interval"),
                                           QStringLiteral("Seconds between stores of open solutions (default 30)."),
                                           QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption maxPacket(QStringLiteral("max-packet"),
                                       QStringLiteral("Largest request in bytes (default 268435456)."),
                                       QStringLiteral("bytes"), QString::number(Collab::kDefaultMaxPacketBytes));
    const QCommandLineOption stallTimeout(
        QStringLiteral("stall-timeout"), QStringLiteral("Seconds a begun request may wait for its rest (default 300)."),
        QStringLiteral("seconds"), QStringLiteral("300"));
    const QCommandLineOption hashPassword(QStringLiteral("hash-password"),
                                          QStringLiteral("Read a password from standard input, print its hash for "
                                                         "the users file, and exit."));
    const QCommandLineOption loginTimeout(QStringLiteral("login-timeout"),
                                          QStringLiteral("Seconds a new connection has to log in (default 30)."),
                                          QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout"),
                                         QStringLiteral("Seconds a logged-in connection may send nothing before it is "
                                                        "closed (default 28800; 0: never)."),
                                         QStringLiteral("seconds"), QStringLiteral("28800"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                            QStringLiteral("Most connections at once (default 512)."),
                                            QStringLiteral("count"), QStringLiteral("512"));
    const QCommandLineOption maxPerAddress(QStringLiteral("max-per-address"),
                                           QStringLiteral("Most connections from one address (default 32)."),
                                           QStringLiteral("count"), QStringLiteral("32"));
    const QCommandLineOption maxNodes(QStringLiteral("max-nodes"),
                                      QStringLiteral("Most elements a shared solution may hold (default 2000000)."),
                                      QStringLiteral("count"), QStringLiteral("2000000"));
    const QCommandLineOption loginDelay(QStringLiteral("login-delay"),
                                        QStringLiteral("Milliseconds an address waits after three wrong passwords, "
                                                       "doubled after each further one (default 1000)."),
                                        QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption grant(QStringLiteral("grant"),
                                   QStringLiteral("Make USER a member of the shared solution named after the options, "
                                                  "and exit."),
                                   QStringLiteral("user"));
    const QCommandLineOption revoke(QStringLiteral("revoke"),
                                    QStringLiteral("Take USER out of the members of the shared solution named after "
                                                   "the options, and exit."),
                                    QStringLiteral("user"));
    const QCommandLineOption history(QStringLiteral("history"),
                                     QStringLiteral("List the saves of a shared solution (id, time, user, size), and "
                                                    "exit."),
                                     QStringLiteral("solution"));
    const QCommandLineOption restore(QStringLiteral("restore"),
                                     QStringLiteral("Make the save with the id given after the options the current "
                                                    "text of a shared solution, as a new save; the server must be "
                                                    "stopped."),
                                     QStringLiteral("solution"));
    const QCommandLineOption historyKeep(QStringLiteral("history-keep"),
                                         QStringLiteral("Saves kept per solution (default 0: every save of the last 7 "
                                                        "days, then one a day for 90 days)."),
                                         QStringLiteral("count"), QStringLiteral("0"));
    parser.addPositionalArgument(QStringLiteral("argument"),
                                 QStringLiteral("The solution of --grant or --revoke; the save id of --restore."),
                                 QStringLiteral("[SOLUTION|ID]"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                                     QStringLiteral("PEM certificate (chain) of the server: the port then speaks TLS "
                                                    "only. Needs --tls-key."),
                                     QStringLiteral("file"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
                                    QStringLiteral("Unencrypted PEM private key of the --tls-cert certificate."),
                                    QStringLiteral("file"));
    const QCommandLineOption insecureListen(QStringLiteral("insecure-listen"),
                                            QStringLiteral("Allow --listen beyond this machine without TLS: "
                                                           "passwords and solutions then cross the network as "
                                                           "clear text."));
    parser.addOptions({tlsCert, tlsKey, insecureListen, database});
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Log every connection and refusal."));
    parser.addOptions({grant,       revoke,         history,       restore,   historyKeep,  listen,       port,
                       data,        users,          storeInterval, maxPacket, stallTimeout, hashPassword, loginTimeout,
                       idleTimeout, maxConnections, maxPerAddress, maxNodes,  loginDelay,   verbose});
    parser.process(arguments);

    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };

    CServerOptions &o = out.options;
    const QString address = parser.value(listen);
    if (!o.listenAddress.setAddress(address))
        return fail(QStringLiteral("not an IP address: %1").arg(address));
    if (parser.isSet(tlsCert) != parser.isSet(tlsKey))
        return fail(QStringLiteral("--tls-cert and --tls-key go together"));
    o.tlsCertificateFile = parser.value(tlsCert);
    o.tlsKeyFile = parser.value(tlsKey);
    out.insecureListen = parser.isSet(insecureListen);
    if (!o.listenAddress.isLoopback() && o.tlsCertificateFile.isEmpty() && !out.insecureListen)
        return fail(QStringLiteral("listening on %1 would send passwords and solutions over the network as clear "
                                   "text: give --tls-cert and --tls-key, or --insecure-listen")
                        .arg(address));
    qint64 n = 0;
    if (!positiveNumber(parser.value(port), 65535, n))
        return fail(QStringLiteral("not a port number: %1").arg(parser.value(port)));
    o.port = quint16(n);
    o.dataDirectory =
        parser.isSet(data) ? parser.value(data) : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (o.dataDirectory.isEmpty())
        return fail(QStringLiteral("no data folder: give one with --data"));
    if (parser.isSet(database)) {
        o.database = parser.value(database);
        QString why;
        if (!CDatabaseUrl::Parse(o.database, &why))
            return fail(QStringLiteral("--database: %1").arg(why));
    }
    if (!positiveNumber(parser.value(storeInterval), 24 * 3600, n))
        return fail(QStringLiteral("not a number of seconds: %1").arg(parser.value(storeInterval)));
    o.storeIntervalMs = int(n * 1000);
    if (!positiveNumber(parser.value(stallTimeout), 24 * 3600, n))
        return fail(QStringLiteral("not a number of seconds: %1").arg(parser.value(stallTimeout)));
    o.stallTimeoutMs = int(n * 1000);
    if (!positiveNumber(parser.value(maxPacket), qint64(1) << 40, n) || n < 1024)
        return fail(QStringLiteral("not a packet size of at least 1024 bytes: %1").arg(parser.value(maxPacket)));
    o.maxPacketBytes = n;
    o.loginPacketBytes = std::min<qint64>(o.loginPacketBytes, o.maxPacketBytes);
    if (!positiveNumber(parser.value(loginTimeout), 24 * 3600, n))
        return fail(QStringLiteral("not a number of seconds: %1").arg(parser.value(loginTimeout)));
    o.loginTimeoutMs = int(n * 1000);
    if (!positiveNumber(parser.value(idleTimeout), 365 * 24 * 3600, n))
        return fail(QStringLiteral("not a number of seconds: %1").arg(parser.value(idleTimeout)));
    o.idleTimeoutMs = n * 1000;
    if (!positiveNumber(parser.value(maxConnections), 1000000, n) || n < 1)
        return fail(QStringLiteral("not a number of connections: %1").arg(parser.value(maxConnections)));
    o.maxConnections = int(n);
    if (!positiveNumber(parser.value(maxPerAddress), 1000000, n) || n < 1)
        return fail(QStringLiteral("not a number of connections: %1").arg(parser.value(maxPerAddress)));
    o.maxConnectionsPerAddress = int(n);
    if (!positiveNumber(parser.value(maxNodes), qint64(1) << 40, n) || n < 1)
        return fail(QStringLiteral("not a number of elements: %1").arg(parser.value(maxNodes)));
    o.maxElements = qsizetype(n);
    if (!positiveNumber(parser.value(loginDelay), 3600 * 1000, n))
        return fail(QStringLiteral("not a number of milliseconds: %1").arg(parser.value(loginDelay)));
    o.loginDelayMs = int(n);
    if (parser.isSet(users)) {
        out.usersFile = parser.value(users);
        CAccounts accounts;
        if (!accounts.Read(out.usersFile, error))
            return false;
        o.accounts = accounts;
    }
    out.hashPassword = parser.isSet(hashPassword);
    out.grantUser = parser.value(grant);
    out.revokeUser = parser.value(revoke);
    const QStringList positional = parser.positionalArguments();
    const bool membership = parser.isSet(grant) || parser.isSet(revoke);
    if (membership && (positional.size() != 1 || (parser.isSet(grant) && parser.isSet(revoke))))
        return fail(QStringLiteral("--grant USER SOLUTION or --revoke USER SOLUTION: one user, one solution"));
    out.historyOf = parser.value(history);
    out.restoreOf = parser.value(restore);
    if (parser.isSet(restore)) {
        bool ok = false;
        out.restoreId = positional.value(0).toLongLong(&ok);
        if (positional.size() != 1 || !ok || out.restoreId <= 0)
            return fail(QStringLiteral("--restore SOLUTION ID: the id of a save, as --history lists them"));
    } else if (!membership && !positional.isEmpty()) {
        return fail(QStringLiteral("unexpected argument: %1").arg(positional.first()));
    }
    if (membership)
        out.solution = positional.value(0);
    if (!positiveNumber(parser.value(historyKeep), 1000000, n))
        return fail(QStringLiteral("not a number of saves: %1").arg(parser.value(historyKeep)));
    o.historyKeep = int(n);
    out.verbose = parser.isSet(verbose);
    return true;
}
