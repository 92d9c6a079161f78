#pragma once
// Stored passwords: Argon2id strings made by libsodium, which begin with the
// marker "$argon2".  A stored value without the marker is a plain password
// left by an older database (the empty initial password included); it is
// accepted once and then replaced by its hash.

#include <QString>

namespace passwords {

enum class Check {
    Wrong,
    Right,        // matched a hash
    RightLegacy,  // matched a plain value: store hash(typed) in its place
};

bool isHashed(const QString& stored);
// A new hash with a fresh salt; empty when hashing failed (out of memory).
QString hash(const QString& password);
// Compares in constant time; the typed text is never stored or shown.
Check check(const QString& stored, const QString& typed);

}  // namespace passwords
