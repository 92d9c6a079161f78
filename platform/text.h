#pragma once
// Text measures the forms check against the database's limits.

#include <QString>

namespace plat {

// The bytes a text takes in GBK (GB18030): a Chinese character counts 2.
int gbkBytes(const QString& text);

}  // namespace plat
