/*
 * Keeps named SCRAM credentials in a JSON file under the data directory; every lookup loads the
 * whole file and every change rewrites it whole. add and remove take a lock file beside the JSON
 * file, then load, edit the map and save, so two admin commands cannot interleave their
 * read-modify-write. load treats a missing file as no accounts and refuses a file that does not
 * parse or holds an incomplete entry. Failures of loading, saving, locking and name checks surface
 * as AccountError.
 */
#include "server/account_store.h"
#include "wire/cp950.h"
#include "wire/wire_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {

// Written as the root's "format" field by save; load does not read it.
constexpr int kFileFormat = 1;

// Byte fields go out as base64 text because JSON holds no raw bytes; the iteration count is stored
// as a 64-bit integer.
QJsonObject to_json(const QString &name, const wire::scram::StoredCredentials &c)
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("salt"), QString::fromLatin1(c.salt.toBase64())},
        {QStringLiteral("iterations"), qint64(c.iterations)},
        {QStringLiteral("storedKey"), QString::fromLatin1(c.storedKey.toBase64())},
        {QStringLiteral("serverKey"), QString::fromLatin1(c.serverKey.toBase64())},
    };
}

// A field that is missing, not a string or not valid base64 yields an empty array, which load then
// refuses as an incomplete entry.
QByteArray base64_field(const QJsonObject &o, const QString &key)
{
    const auto decoded = QByteArray::fromBase64Encoding(o.value(key).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// Refuses an empty name, any whitespace or control character, and any character code page 950
// cannot encode; the encoder's own message is wrapped into an AccountError.
void check_name(const QString &name)
{
    if (name.isEmpty())
        throw AccountError(QStringLiteral("The account name must not be empty."));
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control || c.isSpace())
            throw AccountError(QStringLiteral("The account name must not contain blanks or control characters."));
    }
    try {
        wire::to_cp950(name); // the log-in carries it in code page 950
    } catch (const wire::TextEncodingError &e) {
        throw AccountError(QStringLiteral("The account name cannot be used: %1").arg(e.message()));
    }
}

// Serialises changes by concurrent admin commands.
class StoreLock {
public:
    // The lock file is the account file's path plus ".lock"; this waits up to 10000 ms for another
    // holder. QLockFile unlocks on destruction, so the lock lasts as long as the StoreLock's
    // scope.
    explicit StoreLock(const QString &path) : m_lock(path + QStringLiteral(".lock"))
    {
        if (!m_lock.tryLock(10000))
            throw AccountError(QStringLiteral("The account file is locked by another command: %1").arg(path));
    }

private:
    QLockFile m_lock;
};

} // namespace

AccountStore::AccountStore(const QString &dataDir)
    : m_dataDir(dataDir), m_path(QDir(dataDir).filePath(QStringLiteral("accounts.json")))
{
}

AccountStore::Accounts AccountStore::load() const
{
    QFile file(m_path);
    // A fresh data directory has no file yet, which means no accounts rather than an error.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw AccountError(QStringLiteral("Cannot read the account file %1: %2").arg(m_path, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // fromJson gives a null document on a parse error; a root that is an array is refused as well.
    if (document.isNull() || !document.isObject())
        throw AccountError(QStringLiteral("The account file %1 is damaged: %2").arg(m_path, parseError.errorString()));

    Accounts accounts;
    // A root without an "accounts" key gives an empty array and so no accounts.
    for (const QJsonValue &value : document.object().value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = value.toObject();
        wire::scram::StoredCredentials c;
        const QString name = o.value(QStringLiteral("name")).toString();
        c.salt = base64_field(o, QStringLiteral("salt"));
        // toInteger returns 0 for a missing or non-integer value, which the check below refuses.
        c.iterations = quint32(o.value(QStringLiteral("iterations")).toInteger());
        c.storedKey = base64_field(o, QStringLiteral("storedKey"));
        c.serverKey = base64_field(o, QStringLiteral("serverKey"));
        if (name.isEmpty() || c.salt.isEmpty() || c.iterations == 0 || c.storedKey.size() != 32 || c.serverKey.size() != 32)
            throw AccountError(QStringLiteral("The account file %1 is damaged: an entry is incomplete.").arg(m_path));
        // When a name appears twice, insert overwrites it, so the later entry wins.
        accounts.insert(name, c);
    }
    return accounts;
}

// QMap iterates in key order, so entries are written sorted by name.
void AccountStore::save(const Accounts &accounts) const
{
    QJsonArray list;
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
        list.append(to_json(it.key(), it.value()));
    const QJsonObject root{{QStringLiteral("format"), kFileFormat}, {QStringLiteral("accounts"), list}};

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous file in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit())
        throw AccountError(QStringLiteral("Cannot write the account file %1: %2").arg(m_path, file.errorString()));
}

// Reads the file afresh on each call, so an account added by another command is found without a
// restart.
std::optional<wire::scram::StoredCredentials> AccountStore::find(const QString &name) const
{
    const Accounts accounts = load();
    const auto it = accounts.constFind(name);
    if (it == accounts.cend())
        return std::nullopt;
    return *it;
}

QStringList AccountStore::names() const
{
    return load().keys();
}

void AccountStore::add(const QString &name, const QString &password)
{
    check_name(name);
    if (password.isEmpty())
        throw AccountError(QStringLiteral("The password must not be empty."));
    // The directory must exist before the lock file and the account file can be created in it.
    if (!QDir().mkpath(m_dataDir))
        throw AccountError(QStringLiteral("Cannot create the data directory %1").arg(m_dataDir));
    // Locking before load makes the duplicate check and the save see the same file contents.
    StoreLock lock(m_path);
    Accounts accounts = load();
    if (accounts.contains(name))
        throw AccountError(QStringLiteral("The account '%1' already exists.").arg(name));
    // Each account gets its own fresh salt.
    accounts.insert(name, wire::scram::derive_credentials(password, wire::scram::make_salt(), wire::scram::kDefaultIterations));
    save(accounts);
}

void AccountStore::remove(const QString &name)
{
    // Without a file no account exists, so this fails at once without taking the lock.
    if (!QFile::exists(m_path))
        throw AccountError(QStringLiteral("There is no account '%1'.").arg(name));
    StoreLock lock(m_path);
    Accounts accounts = load();
    // QMap::remove returns the number of entries removed, 0 when the name is absent.
    if (!accounts.remove(name))
        throw AccountError(QStringLiteral("There is no account '%1'.").arg(name));
    save(accounts);
}
