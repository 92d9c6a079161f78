#pragma once
// The staff (table name): the staff editor's boxes and checks, the store of
// one person, the in-use guard of a delete and the CSV file.  Routines only;
// the form is ui/cname (TNameForm).  Login right and password are set by the
// rights and password forms, never here.

#include "masterdata/partner.h"
#include "masterdata/record_editor.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TgrobalsForm;

namespace staff {

QString table();  // "name"

// The boxes in tab order: 姓名, 工号, 职务, 岗位, 专业, 电话, 移动电话, 电子邮件,
// 籍贯, 身份证, 住址, 入职时间, 备注, then the drop-downs 性别, 部门, 学历, 职称.
QList<recedit::Field> fields();
// The record editor's configuration: key 工号 (code), rights key "name",
// counter "员工总数：", and the checks, each showing its message: code, name,
// department and sex filled, code and name held by no other person (letter
// case ignored).
recedit::Config editorConfig();

// The columns that hold a person's name: the handler (name1) and the clerk
// (input_name) of every bill, and the rights rows (empowers.name).
QList<QPair<QString, QString>> usedBy();
// False when a lookup failed; *used tells whether anything names the person.
bool inUse(TgrobalsForm& g, const QString& name, bool* used);

// The write of one person for recedit::writeRecord(): the seventeen boxes
// into a new person (self empty) or into the person whose code is self (code
// and name may change); password, login right and photo are left as they
// are.  Code and name are tested again for repeats inside the write.
recedit::Write recordWrite(const recedit::Values& boxes, const QString& self);
// The message of the repeat that refused a write (WriteResult::takenGroup):
// "工号重复，请输入正确的工号" or "姓名重复，请输入正确的姓名".
QString repeatText(int takenGroup);

enum class DeleteOutcome { Deleted, InUse, Failed };
// Deletes the person with that code unless a bill or a rights row names
// him, in one transaction.
DeleteOutcome remove(TgrobalsForm& g, const QString& code, QString* error = nullptr);
// "该员工已经使用过，不能删除"
QString inUseText();
// The code before this one in the editor's order (empty for the first).
QString codeBefore(TgrobalsForm& g, const QString& code);

// ---- CSV ----------------------------------------------------------------------------

const QStringList& csvColumns();
const QStringList& csvCaptions();
// Every person in code order.  Empty: no person, no file written.
plat::CsvResult exportCsv(TgrobalsForm& g, const QString& path);
// The persons of a file (read where it is, nothing copied) that have a code
// and a name held by nobody yet, in one transaction; without password and
// login right.  A header other than csvCaptions() refuses the file.
plat::CsvResult importCsv(TgrobalsForm& g, const QString& path);

}  // namespace staff
