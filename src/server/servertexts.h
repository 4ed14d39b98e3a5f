#pragma once

#include <QDebug>
#include <QString>

// Texts the server sends its clients, writes to its log and prints for the
// administrator, from one place. Client programs and scripts match replies
// and messages, so a change here is a change of the protocol's wording.
namespace ServerTexts {

// Replies that refuse a request or close the connection. None holds "#"
// and none ends with ".": the terminator would then read as "..." and leave
// a stray "." behind.
inline const QString UnknownRequest = QStringLiteral("Unknown request");
inline const QString TooLarge = QStringLiteral("Request too large");
inline const QString Malformed = QStringLiteral("Malformed request");
inline const QString Stalled = QStringLiteral("Request not finished in time");
inline const QString LoginFirst = QStringLiteral("Please log in first");
inline const QString LoginRefused = QStringLiteral("Login refused");
inline const QString WrongPassword = QStringLiteral("Login refused: wrong user id or password");
inline const QString Throttled = QStringLiteral("Login refused: too many wrong passwords; try again later");
inline const QString LoginTimeout = QStringLiteral("Not logged in in time");
inline const QString Idle = QStringLiteral("Closed after a long time without requests");
inline const QString Busy = QStringLiteral("The server has too many connections; try again later");
inline const QString InvalidText = QStringLiteral("The request holds text that is not valid UTF-16");
inline const QString SelfCopy = QStringLiteral("A tree cannot be copied into itself");
inline const QString TooBig = QStringLiteral("The record would make the solution larger than this server allows");
inline const QString BadName = QStringLiteral("This name cannot be used for a shared solution");
inline const QString NoSuchSolution = QStringLiteral("No shared solution has this name");
inline const QString Unreadable = QStringLiteral("The stored solution cannot be read");
inline const QString NotASolution = QStringLiteral("The text is not a solution");
inline const QString OpenElsewhere = QStringLiteral("The solution is open by other users; open it to save it");
inline const QString NotOpen = QStringLiteral("The solution is not open on this connection");
inline const QString Unrelayable = QStringLiteral("The record cannot be relayed");
inline const QString StoreFailed = QStringLiteral("The solution could not be stored");
inline const QString RecordNotStored = QStringLiteral("The record could not be stored");
inline const QString NotMember =
    QStringLiteral("You are not a member of this shared solution; ask its owner to add you");
inline const QString NotOwner = QStringLiteral("Only the owner of the solution can change its members");
inline const QString NoSuchUser = QStringLiteral("No user has this id");
inline const QString NoSuchSave = QStringLiteral("The solution has no save with this id");
inline const QString Revoked = QStringLiteral("You are no longer a member of this shared solution");
// A user id of an older store that cannot travel in a packet
inline const QString UnknownUser = QStringLiteral("?");

// The log. Names that come from the network are shown quoted and escaped,
// so that no name can forge a line of its own.
inline QString Quoted(const QString &text)
{
    QString out;
    QDebug(&out).nospace() << text;
    return out;
}
inline QString LogNoTls(const QString &address, const QString &why)
{
    return QStringLiteral("no TLS connection with %1 : %2").arg(Quoted(address), Quoted(why));
}
inline QString LogTurnedAway(const QString &address, qsizetype connections, qsizetype fromAddress)
{
    return QStringLiteral("turned away a connection from %1 : %2 connections, %3 from this address")
        .arg(Quoted(address), QString::number(connections), QString::number(fromAddress));
}
inline QString LogConnection(const QString &peer)
{
    return QStringLiteral("connection from %1").arg(Quoted(peer));
}
inline const QString LogConnectionClosed = QStringLiteral("connection closed");
inline QString LogWrongPassword(const QString &peer, const QString &user)
{
    return QStringLiteral("%1 wrong password for %2").arg(Quoted(peer), Quoted(user));
}
inline QString LogStoreFailed(const QString &name, const QString &why)
{
    return QStringLiteral("storing %1 failed: %2").arg(Quoted(name), Quoted(why));
}
inline QString LogRecordsNotStored(const QString &why)
{
    return QStringLiteral("storing records failed: %1").arg(Quoted(why));
}
inline QString LogTooLargeRecord(const QString &peer, const QString &name)
{
    return QStringLiteral("%1 refused a record that grows %2 past the limit").arg(Quoted(peer), Quoted(name));
}
inline QString LogRebuildFailed(const QString &name, const QString &why)
{
    return QStringLiteral("rebuilding %1 failed: %2").arg(Quoted(name), Quoted(why));
}
inline QString LogRefused(const QString &peer, const QString &text)
{
    return QStringLiteral("%1 refused: %2").arg(Quoted(peer), Quoted(text));
}
inline QString LogClosed(const QString &peer, const QString &text)
{
    return QStringLiteral("%1 closed: %2").arg(Quoted(peer), Quoted(text));
}
inline QString LogNotReading(const QString &peer)
{
    return QStringLiteral("%1 dropped: it does not read what it is sent").arg(Quoted(peer));
}
inline QString LogCannotAccept(const QString &why)
{
    return QStringLiteral("cannot accept connections: %1").arg(Quoted(why));
}

// Starting: the data folder, the database, TLS and the users file
inline QString FolderInUse(const QString &folder)
{
    return QStringLiteral("another verdantis-server uses the data folder %1").arg(folder);
}
inline QString DatabaseInUse(const QString &database)
{
    return QStringLiteral("another verdantis-server uses the database %1").arg(database);
}
inline QString CannotLockDatabase(const QString &database, const QString &why)
{
    return QStringLiteral("cannot lock the database %1: %2").arg(database, why);
}
inline QString CannotReachDatabase(const QString &database, const QString &why)
{
    return QStringLiteral("cannot reach the database %1: %2").arg(database, why);
}
inline const QString NoPostgresDriver = QStringLiteral("PostgreSQL support needs the Debian package libqt6sql6-psql");
inline QString CannotCreateFolder(const QString &folder)
{
    return QStringLiteral("cannot create the data folder %1").arg(folder);
}
inline QString CannotCreate(const QString &path, const QString &why)
{
    return QStringLiteral("cannot create %1: %2").arg(path, why);
}
inline const QString NotADatabaseUrl = QStringLiteral("not a postgresql://user@host/database URL");
inline QString InvalidDatabaseUrl(const QString &why)
{
    return QStringLiteral("not a valid database URL: %1").arg(why);
}
inline const QString UrlNamesNoDatabase =
    QStringLiteral("the database URL names no database: postgresql://user@host/database");
inline QString BadUrlOption(const QString &key)
{
    return QStringLiteral("not a database URL option: %1").arg(key);
}
inline const QString NoTlsSupport = QStringLiteral("this system's Qt has no TLS support");
inline QString CannotReadCertificate(const QString &path, const QString &why)
{
    return QStringLiteral("cannot read the certificate %1: %2").arg(path, why);
}
inline QString NoCertificate(const QString &path)
{
    return QStringLiteral("no PEM certificate in %1").arg(path);
}
inline QString CannotReadKey(const QString &path, const QString &why)
{
    return QStringLiteral("cannot read the key %1: %2").arg(path, why);
}
inline QString NoKey(const QString &path)
{
    return QStringLiteral("no unencrypted PEM RSA or EC key in %1").arg(path);
}
inline QString CannotReadUsers(const QString &path, const QString &why)
{
    return QStringLiteral("cannot read the users file %1: %2").arg(path, why);
}
inline QString UsersLine(const QString &path, int line, const QString &problem)
{
    return QStringLiteral("%1 line %2: %3").arg(path, QString::number(line), problem);
}
inline const QString UserWithoutHash =
    QStringLiteral("expected USER:HASH; a user without a password hash cannot log in");
inline QString NotAPasswordHash(const QString &scheme, int minIterations, int maxIterations)
{
    return QStringLiteral("not a password hash of %1 with %2 to %3 iterations; make one with --hash-password")
        .arg(scheme, QString::number(minIterations), QString::number(maxIterations));
}

// Members and saves
inline const QString NoSolutionOfThisName = QStringLiteral("no shared solution has this name");
inline const QString OwnerStaysMember = QStringLiteral("the owner of a solution stays its member");
inline QString NotAMember(const QString &user)
{
    return QStringLiteral("%1 is no member of this solution").arg(user);
}
inline QString RestoredSaveUser(qint64 id)
{
    return QStringLiteral("restore of %1").arg(id);
}

// The command line

// --help
inline const QString Description = QStringLiteral(
    "Collaboration server of Verdantis: keeps shared solutions and relays every edit to the users who have "
    "the solution open.\nWithout --users any user id may log in. Without --tls-cert and --tls-key the "
    "protocol is not encrypted, and the server listens on this machine only unless --insecure-listen.");
inline const QString ListenHelp = QStringLiteral("Address to listen on (default 127.0.0.1; 0.0.0.0 for all).");
inline const QString PortHelp = QStringLiteral("Port to listen on (default 8002; 0 picks a free one).");
inline const QString DataHelp = QStringLiteral("Folder of the solution database (default: the user's data folder).");
inline const QString DatabaseHelp =
    QStringLiteral("Keep the solutions in PostgreSQL: postgresql://user[:password]@host[:port]/database (the "
                   "password better in PGPASSWORD or ~/.pgpass). Default: SQLite in the data folder.");
inline const QString UsersHelp =
    QStringLiteral("File of the users who may log in, one USER:HASH a line, the hash made by "
                   "--hash-password (default: any user id, no password).");
inline const QString StoreIntervalHelp = QStringLiteral("Seconds between stores of open solutions (default 30).");
inline const QString MaxPacketHelp = QStringLiteral("Largest request in bytes (default 268435456).");
inline const QString StallTimeoutHelp = QStringLiteral("Seconds a begun request may wait for its rest (default 300).");
inline const QString HashPasswordHelp = QStringLiteral("Read a password from standard input, print its hash for "
                                                       "the users file, and exit.");
inline const QString LoginTimeoutHelp = QStringLiteral("Seconds a new connection has to log in (default 30).");
inline const QString IdleTimeoutHelp = QStringLiteral("Seconds a logged-in connection may send nothing before it is "
                                                      "closed (default 28800; 0: never).");
inline const QString MaxConnectionsHelp = QStringLiteral("Most connections at once (default 512).");
inline const QString MaxPerAddressHelp = QStringLiteral("Most connections from one address (default 32).");
inline const QString MaxNodesHelp = QStringLiteral("Most elements a shared solution may hold (default 2000000).");
inline const QString LoginDelayHelp = QStringLiteral("Milliseconds an address waits after three wrong passwords, "
                                                     "doubled after each further one (default 1000).");
inline const QString GrantHelp = QStringLiteral("Make USER a member of the shared solution named after the options, "
                                                "and exit.");
inline const QString RevokeHelp = QStringLiteral("Take USER out of the members of the shared solution named after "
                                                 "the options, and exit.");
inline const QString HistoryHelp = QStringLiteral("List the saves of a shared solution (id, time, user, size), and "
                                                  "exit.");
inline const QString RestoreHelp = QStringLiteral("Make the save with the id given after the options the current "
                                                  "text of a shared solution, as a new save; the server must be "
                                                  "stopped.");
inline const QString HistoryKeepHelp = QStringLiteral("Saves kept per solution (default 0: every save of the last 7 "
                                                      "days, then one a day for 90 days).");
inline const QString TlsCertHelp = QStringLiteral("PEM certificate (chain) of the server: the port then speaks TLS "
                                                  "only. Needs --tls-key.");
inline const QString TlsKeyHelp = QStringLiteral("Unencrypted PEM private key of the --tls-cert certificate.");
inline const QString InsecureListenHelp = QStringLiteral("Allow --listen beyond this machine without TLS: "
                                                         "passwords and solutions then cross the network as "
                                                         "clear text.");
inline const QString VerboseHelp = QStringLiteral("Log every connection and refusal.");
inline const QString ArgumentHelp = QStringLiteral("The solution of --grant or --revoke; the save id of --restore.");

inline QString NotAnAddress(const QString &text)
{
    return QStringLiteral("not an IP address: %1").arg(text);
}
inline const QString TlsFilesTogether = QStringLiteral("--tls-cert and --tls-key go together");
inline QString ClearTextListen(const QString &address)
{
    return QStringLiteral("listening on %1 would send passwords and solutions over the network as clear text: give "
                          "--tls-cert and --tls-key, or --insecure-listen")
        .arg(address);
}
inline QString NotAPort(const QString &text)
{
    return QStringLiteral("not a port number: %1").arg(text);
}
inline const QString NoDataFolder = QStringLiteral("no data folder: give one with --data");
inline QString BadDatabaseOption(const QString &why)
{
    return QStringLiteral("--database: %1").arg(why);
}
inline QString NotSeconds(const QString &text)
{
    return QStringLiteral("not a number of seconds: %1").arg(text);
}
inline QString NotAPacketSize(const QString &text)
{
    return QStringLiteral("not a packet size of at least 1024 bytes: %1").arg(text);
}
inline QString NotConnections(const QString &text)
{
    return QStringLiteral("not a number of connections: %1").arg(text);
}
inline QString NotElements(const QString &text)
{
    return QStringLiteral("not a number of elements: %1").arg(text);
}
inline QString NotMilliseconds(const QString &text)
{
    return QStringLiteral("not a number of milliseconds: %1").arg(text);
}
inline QString NotSaves(const QString &text)
{
    return QStringLiteral("not a number of saves: %1").arg(text);
}
inline const QString MembershipUsage =
    QStringLiteral("--grant USER SOLUTION or --revoke USER SOLUTION: one user, one solution");
inline const QString RestoreUsage = QStringLiteral("--restore SOLUTION ID: the id of a save, as --history lists them");
inline QString UnexpectedArgument(const QString &text)
{
    return QStringLiteral("unexpected argument: %1").arg(text);
}

// What the program prints
inline QString Error(const QString &message)
{
    return QStringLiteral("verdantis-server: ") + message;
}
inline const QString NoPassword = Error(QStringLiteral("no password on standard input"));
inline QString ServerRunning(const QString &folder)
{
    return Error(QStringLiteral("a server is running on %1; stop it before --restore").arg(folder));
}
inline QString StopBeforeRestore(const QString &why)
{
    return Error(why + QStringLiteral("; stop it before --restore"));
}
inline QString NoSolutionNamed(const QString &name)
{
    return Error(QStringLiteral("no shared solution has the name ") + name);
}
inline QString NoSuchSaveOf(const QString &name, qint64 id)
{
    return Error(name + QStringLiteral(" has no save ") + QString::number(id));
}
inline QString SaveRestored(const QString &name, qint64 id)
{
    return name + QStringLiteral(": save ") + QString::number(id) + QStringLiteral(" is the current text again");
}
inline QString OfSolution(const QString &solution, const QString &text)
{
    return solution + QStringLiteral(": ") + text;
}
inline QString InsecureListenWarning(bool accounts)
{
    return Error(QStringLiteral("warning: --insecure-listen: listening beyond this machine without TLS. Passwords "
                                "and solutions cross the network as clear text")
                 + (accounts ? QString() : QStringLiteral(", and any user id may log in without a password"))
                 + QStringLiteral("; use a trusted network or an SSH tunnel."));
}
inline const QString AnyUserWarning = Error(QStringLiteral(
    "warning: listening beyond this machine without --users: any user id may log in without a password."));
inline QString Listening(const QString &address, quint16 port, const QString &store, bool tls)
{
    return Error(QStringLiteral("listening on %1:%2, data in %3").arg(address, QString::number(port), store))
           + (tls ? QStringLiteral(", TLS only") : QString());
}

} // namespace ServerTexts
