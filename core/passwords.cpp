/*
 * Turns a password into an Argon2id string and tests typed text against a stored value, which is
 * either such a string or plain text. Both hash() and check() go through ready() first, and the
 * prefix of the stored value alone decides which comparison check() makes.
 */
#include "core/passwords.h"

#include <QByteArray>
#include <sodium.h>

namespace passwords {

namespace {
bool ready()
{
    // sodium_init() gives 1 when the library is already initialised and -1 on failure, hence >= 0.
    // The static keeps the first result for the whole process.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}  // namespace

bool isHashed(const QString& stored) { return stored.startsWith(QStringLiteral("$argon2")); }

QString hash(const QString& password)
{
    if (!ready())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    // The string carries its own salt and cost settings, so verifying needs nothing else.
    return QString::fromLatin1(out);
}

Check check(const QString& stored, const QString& typed)
{
    if (!ready())
        return Check::Wrong;
    const QByteArray pw = typed.toUtf8();
    if (isHashed(stored)) {
        const QByteArray s = stored.toLatin1();
        return crypto_pwhash_str_verify(s.constData(), pw.constData(), quint64(pw.size())) == 0 ? Check::Right : Check::Wrong;
    }
    // A plain value: compare fixed-size digests so that neither the content
    // nor the length decides how long the comparison takes.
    const QByteArray plain = stored.toUtf8();
    unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(plain.constData()), quint64(plain.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(pw.constData()), quint64(pw.size()), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0 ? Check::RightLegacy : Check::Wrong;
}

}  // namespace passwords
