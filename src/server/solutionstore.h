#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

// Where the server keeps shared solutions: one SQLite database in the data
// folder, or a PostgreSQL database with the same tables for a team whose
// server outgrows one machine. Names are keys in it, never file names, so
// any name is stored safely. Every text a client saves is also kept as history; what the
// server stores of its own accord (periodically, when the last client
// leaves) only replaces the current text. Relayed records are kept beside
// the current text until a newer text holds them, so a solution is always
// its current text plus the records stored after it.
// A PostgreSQL database named by a URL:
// postgresql://user[:password]@host[:port]/database[?keyword=value&...].
// Without a password in the URL, libpq reads PGPASSWORD or ~/.pgpass; the
// keywords after "?" are libpq's (sslmode=require and the like).
struct CDatabaseUrl
{
    QString user;
    QString password;
    QString host;
    int port = -1;
    QString database;
    QStringList options; // keyword=value

    static bool IsUrl(const QString &text);
    static std::optional<CDatabaseUrl> Parse(const QString &text, QString *error = nullptr);
    // For messages and logs: never the password.
    QString Display() const;
};

struct CHistoryEntry
{
    qint64 id = 0;
    QDateTime saved;
    QString user;
    qint64 size = 0; // characters
};

class CSolutionStore
{
public:
    // With database empty, the SQLite file in directory; otherwise a
    // postgresql:// URL (see CDatabaseUrl).
    explicit CSolutionStore(const QString &directory, const QString &database = QString());
    ~CSolutionStore();
    CSolutionStore(const CSolutionStore &) = delete;
    CSolutionStore &operator=(const CSolutionStore &) = delete;

    // Creates the folder and the tables when missing.
    bool Open(QString *error = nullptr);
    // One server per store: two would each relay and store their own copies.
    // SQLite's is the lock file in the data folder that the server takes; a
    // PostgreSQL database is held by a lock of the server's session, which
    // ends with the session however the server ends. False with a message.
    bool LockExclusive(QString *error = nullptr);
    QString FilePath() const;
    // The SQLite file, or the PostgreSQL URL without its password.
    QString Location() const;
    bool IsPostgres() const { return !m_database.isEmpty(); }
    static QString FileName() { return QStringLiteral("verdantis-server.sqlite"); }

    QStringList Names() const;
    // The names user may see: those user is a member of, and those nobody owns.
    QStringList NamesFor(const QString &user) const;
    std::optional<QString> Load(const QString &name) const;
    // Records stored after the current text, oldest first.
    QStringList Records(const QString &name) const;
    // Adds records of several solutions in one transaction: all or none.
    bool AppendRecords(const QList<std::pair<QString, QString>> &nameAndRecord);
    // Replaces the current text, which holds every record stored so far.
    bool Store(const QString &name, const QString &text);
    // Replaces the current text and adds it to the history, with who saved it.
    bool Save(const QString &name, const QString &text, const QString &user);
    int HistoryCount(const QString &name) const;
    // Saves of name, newest first, without their texts.
    QList<CHistoryEntry> History(const QString &name) const;
    std::optional<QString> HistoryText(const QString &name, qint64 id) const;
    // Which saves each solution keeps: with keep > 0 the newest keep saves;
    // with 0 every save of the last 7 days, then the newest of each day for
    // 90 days. Applied after every save.
    void SetHistoryKeep(int keep) { m_historyKeep = keep; }
    bool Prune(const QString &name, const QDateTime &now);
    // The saves to drop of entries (any order) under that rule.
    static QList<qint64> HistoryToDrop(const QList<CHistoryEntry> &entries, int keep, const QDateTime &now);

    // Who may use a solution: its owner (who saved it first) and the members
    // the owner added. A solution stored before owners were kept has none;
    // whoever saves it next becomes its owner.
    QString Owner(const QString &name) const;
    QStringList Members(const QString &name) const; // owner first
    bool IsMember(const QString &name, const QString &user) const;
    // False with LastError() when the solution does not exist, or, for a
    // revoke, when user is its owner or no member.
    bool Grant(const QString &name, const QString &user);
    bool Revoke(const QString &name, const QString &user);
    QString LastError() const { return m_lastError; }

private:
    bool openPostgres(QString *error);
    // Begins a transaction; a PostgreSQL session that was lost (the database
    // restarted) is opened again once first.
    bool begin();
    bool reconnect();
    bool storeCurrent(const QString &name, const QString &text);
    bool exec(class QSqlQuery &q) const;

    QString m_directory;
    QString m_database;
    QString m_connection;
    // prepared once for each number of rows: records are stored many times a second
    class QSqlQuery *insertRecords(int rows);
    std::map<int, std::unique_ptr<class QSqlQuery>> m_insertRecords;
    int m_historyKeep = 0;
    bool m_locked = false;
    bool m_sessionLost = false;
    mutable QString m_lastError;
};
