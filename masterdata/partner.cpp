// Suppliers and customers: boxes, checks, in-use guard, store, search,
// quick-add and the pickers' configuration.
#include "masterdata/partner.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "masterdata/pinyin.h"
#include "platform/dialogs.h"

namespace partner {

namespace {

// There are only two kinds, so a false result means a customer throughout.
bool supplier(Kind kind) { return kind == Kind::Supplier; }

QString S(const char* text) { return QString::fromUtf8(text); }

recedit::Field field(const char* column, const char* label, bool chinese = false)
{
    recedit::Field f;
    f.column = QString::fromLatin1(column);
    f.label = S(label);
    f.chinese = chinese;
    return f;
}

// The boxes of every party form; firstBank: the captions of the first bank.
QList<recedit::Field> boxes(Kind kind, const char* bankName, const char* bankCode, bool secondBank)
{
    // code, unitname and region are built apart because each needs a setting that field() does not
    // take.
    recedit::Field code = field("code", "代码");
    code.keyLocked = true;
    recedit::Field unitname = field("unitname", "全称", true);
    unitname.keyLocked = true;
    recedit::Field region = field("region", "所属地区");
    region.source = QStringLiteral("region.region");
    QList<recedit::Field> list = {
        code,
        unitname,
        field("short", "简称", true),
        field("name", "联系人", true),
        field("tel", "电话"),
        field("mobil", "移动电话"),
        field("fax", "传真"),
        field("email", "电子邮箱"),
        field("unitnet", "单位网址"),
        field("post", "邮编"),
        field("bankname", bankName, true),
        field("bankcode", bankCode),
    };
    // The list order is the box order, so the second bank has to be added here, between the first
    // bank and the tax number.
    if (secondBank)
        list << field("bankname2", "开户银行2", true) << field("bankcode2", "银行账号2");
    list << field("taxcode", "纳税号") << field("address", "地址", true) << region << field("remark", "备注", true)
         << field("qq", "QQ号");
    // Suppliers get neither card nor card_rate, so reading those boxes for a supplier gives an
    // empty text. For customers, 100 is set twice: initial serves a blank form, emptyShowsAs a
    // stored row without a discount.
    if (!supplier(kind)) {
        recedit::Field rate = field("card_rate", "会员折扣");
        rate.initial = QStringLiteral("100");
        rate.emptyShowsAs = QStringLiteral("100");
        list << field("card", "会员卡号") << rate;
    }
    return list;
}

// The empty test comes first because front() must not be called on an empty string. isSpace() also
// accepts tabs and the full-width space, not just the ordinary blank.
bool startsWithBlank(const QString& text) { return !text.isEmpty() && text.front().isSpace(); }

// Whether another party than self holds the value in the column (the
// columns compare without regard to letter case).  std::nullopt: failed.
std::optional<bool> heldByAnother(TgrobalsForm& g, Kind kind, const QString& column, const QString& value, const QString& self)
{
    plat::Db& db = g.db();
    // Table and column names cannot be bound as parameters, so they go into the text through
    // tableSql() and columnSql(); the value itself is bound.
    QString sql = QStringLiteral("select count(*) from %1 where %2=?").arg(db.tableSql(table(kind)), db.columnSql(column));
    QVariantList binds{value};
    if (!self.isEmpty()) {
        // In SQL, code<>? is not true for a null code, so that test alone would overlook a row
        // without a code that holds the same value. The null test keeps such a row in the count.
        // With an empty self no row is left out.
        sql += QStringLiteral(" and (code is null or code<>?)");
        binds << self;
    }
    QVariant n;
    if (!db.scalar(sql, binds, &n)) {
        g.error_db(table(kind));
        return std::nullopt;
    }
    return n.toInt() > 0;
}

}  // namespace

// This name serves three purposes: the party table, the rights key and, through usedBy(), the
// column in the bill tables that holds the party's code. A change here reaches all of them.
QString table(Kind kind) { return supplier(kind) ? QStringLiteral("gfdm") : QStringLiteral("xfdm"); }
QString rightsKey(Kind kind) { return table(kind); }
QString editorCaption(Kind kind) { return supplier(kind) ? S("供应商资料") : S("客户资料"); }
QString countCaption(Kind kind) { return supplier(kind) ? S("供应商总数：") : S("客户总数："); }
QString editorForm(Kind kind) { return supplier(kind) ? QStringLiteral("TgfdmForm") : QStringLiteral("TxfdmForm"); }
QString searchForm(Kind kind) { return supplier(kind) ? QStringLiteral("Tgfdm_cxForm") : QStringLiteral("Txfdm_cxForm"); }
QString addForm(Kind kind) { return supplier(kind) ? QStringLiteral("Tgfdm_addForm") : QStringLiteral("Txfdm_addForm"); }
QString pickerForm(Kind kind) { return supplier(kind) ? QStringLiteral("TgfdmselForm") : QStringLiteral("TxfdmselForm"); }

// The supplier editor differs from searchFields() only in numbering the first bank's captions; the
// columns are the same.
QList<recedit::Field> editorFields(Kind kind)
{
    return supplier(kind) ? boxes(kind, "开户银行1", "银行账号1", true) : boxes(kind, "开户银行", "银行账号", true);
}

QList<recedit::Field> searchFields(Kind kind) { return boxes(kind, "开户银行", "银行账号", true); }

// recordWrite() is given these fields by the quick-add dialog, so bankname2 and bankcode2 are not
// part of its write.
QList<recedit::Field> quickAddFields(Kind kind) { return boxes(kind, "开户银行", "银行账号", false); }

recedit::Config editorConfig(Kind kind)
{
    recedit::Config c;
    c.table = table(kind);
    c.keyColumn = QStringLiteral("code");
    c.rightsKey = rightsKey(kind);
    c.countCaption = countCaption(kind);
    c.fields = editorFields(kind);
    c.usedBy = usedBy(kind);
    c.saveNeedsKey = false;
    // The customer editor shows no note.
    c.note = supplier(kind) ? S("注：可以用enter 键移动光标  每次修改数据时，必须存盘，* 表示该项必须填写   ") : QString();
    return c;
}

// Whatever is not classed as a number gives 100, and that includes a value out of range. check()
// refuses such a value beforehand, so ok1() has to run before recordWrite(), or the typed discount
// would silently become 100.
QString cardRateStored(const QString& text)
{
    double v = 0;
    if (money::entered(text, &v) != money::Entry::Number)
        return QStringLiteral("100");
    return money::numberText(v);
}

// ---- in use -----------------------------------------------------------------------------

QList<QPair<QString, QString>> usedBy(Kind kind)
{
    QList<QPair<QString, QString>> list;
    // Each table is paired with a column named like the party table: the first pair is in_name
    // with gfdm for suppliers and show_name with xfdm for customers. Both inUse() and the editor's
    // configuration read this list, so a further bill table has to be added here to protect its
    // parties.
    const QStringList tables = supplier(kind)
        ? QStringList{QStringLiteral("in_name"), QStringLiteral("buy1_name"), QStringLiteral("togf_name"),
                      QStringLiteral("in_fk"), QStringLiteral("togf_fk")}
        : QStringList{QStringLiteral("show_name"), QStringLiteral("reshow_name"), QStringLiteral("toxf_name"),
                      QStringLiteral("show_ls_name"), QStringLiteral("show_sk"), QStringLiteral("toxf_fk"),
                      QStringLiteral("togf_sk")};
    for (const QString& t : tables)
        list << qMakePair(t, table(kind));
    return list;
}

// Stops at the first table that names the party. The return value only says whether the lookups
// worked; *used is also false after a failure, so callers must test the return value first.
bool inUse(TgrobalsForm& g, Kind kind, const QString& code, bool* used)
{
    *used = false;
    for (const auto& [t, column] : usedBy(kind)) {
        const Lookup l = g.seek11(t, column, code);
        if (l.failed())
            return false;
        if (l) {
            *used = true;
            return true;
        }
    }
    return true;
}

// ---- checks -------------------------------------------------------------------------------

Verdict check(TgrobalsForm& g, Kind kind, const recedit::Values& boxes, const QString& self)
{
    Verdict v;
    const QString code = boxes.value(QStringLiteral("code"));
    const QString unitname = boxes.value(QStringLiteral("unitname"));
    // Both empty boxes are noted before returning, so the user sees both messages at once. The
    // repeat tests further down can then count on filled values.
    if (code.isEmpty())
        v.messages << S("代码不能为空");
    if (unitname.isEmpty())
        v.messages << S("全称不能为空");
    if (!v.messages.isEmpty())
        return v;

    // Returns true for a repeat and for a failed lookup alike, so that the || chain below stops at
    // either. A failure sets v.failed and adds no message, which lets ok1() tell the two apart.
    const auto repeat = [&](const QString& column, const QString& value, const char* message) {
        const std::optional<bool> held = heldByAnother(g, kind, column, value, self);
        if (!held) {
            v.failed = true;
            return true;
        }
        if (*held)
            v.messages << S(message);
        return *held;
    };
    if (repeat(QStringLiteral("code"), code, "代码重复，请输入正确的代码") ||
        repeat(QStringLiteral("unitname"), unitname, "全称重复，请输入正确的全称"))
        return v;
    // The blank tests come after the repeat tests, so a code that begins with a blank and is also
    // held by another party is reported as a repeat.
    if (startsWithBlank(code)) {
        v.messages << S("代码第一位不能为空");
        return v;
    }
    if (startsWithBlank(unitname)) {
        v.messages << S("名称第一位不能为空");
        return v;
    }
    const QString card = boxes.value(QStringLiteral("card"));
    // The result of repeat() is not needed here, since it has already been noted in v. The range
    // test still runs, so a repeated card together with a discount out of range gives two
    // messages.
    if (!supplier(kind) && !card.isEmpty())
        repeat(QStringLiteral("card"), card, "卡号重复，请输入正确的卡号");
    if (money::entered(boxes.value(QStringLiteral("card_rate"))) == money::Entry::OutOfRange)
        v.messages << money::outOfRange();
    return v;
}

bool ok1(TgrobalsForm& g, Kind kind, const recedit::Values& boxes, const QString& self)
{
    const Verdict v = check(g, kind, boxes, self);
    if (v.failed) {
        // The save stops here, nothing of it stored: told as every editor
        // tells a failed save (a restore or a lost connection named), not
        // with the checks' own messages, which would name another cause.
        plat::messageBox(msg::saveFailed(g.db()));
        return false;
    }
    for (const QString& m : v.messages)
        plat::messageBox(m);
    return v.ok();
}

// ---- store ----------------------------------------------------------------------------------

recedit::Write recordWrite(Kind kind, const QList<recedit::Field>& fields, const recedit::Values& boxes, const QString& self)
{
    recedit::Write w;
    w.table = table(kind);
    w.keyColumn = QStringLiteral("code");
    w.fields = fields;
    w.boxes = boxes;
    // contains() is asked first because operator[] would add a card_rate entry to a supplier's
    // boxes. Only the copy in w changes; the caller's boxes keep the text as typed.
    if (w.boxes.contains(QStringLiteral("card_rate")))
        w.boxes[QStringLiteral("card_rate")] = cardRateStored(w.boxes.value(QStringLiteral("card_rate")));
    w.self = self;
    // The position in this list is the group number repeatText() receives: 0 for the code, 1 for
    // the full name, 2 for the card. Keep both in the same order.
    w.unique = {{QStringLiteral("code")}, {QStringLiteral("unitname")}};
    // An empty card number is left out of the repeat test, otherwise two customers without a card
    // would count as a repeat.
    if (!supplier(kind) && !boxes.value(QStringLiteral("card")).isEmpty())
        w.unique << QStringList{QStringLiteral("card")};
    return w;
}

QString repeatText(int takenGroup)
{
    switch (takenGroup) {
    case 0: return S("代码重复，请输入正确的代码");
    case 1: return S("全称重复，请输入正确的全称");
    default: return S("卡号重复，请输入正确的卡号");
    }
}

QString proposedCode(TgrobalsForm& g, Kind kind) { return g.codenext_gxfdm(table(kind)); }

// ---- the search form -------------------------------------------------------------------

bool search(TgrobalsForm& g, Kind kind, const QString& text, QList<QSqlRecord>* rows)
{
    rows->clear();
    plat::Db& db = g.db();
    QStringList tests;
    QVariantList binds;
    // Tests and binds grow together, one of each per column, because the values are bound by
    // position. The same pattern is therefore bound four times.
    for (const char* c : {"code", "unitname", "name", "address"}) {
        tests << plat::containsSql(QLatin1String(c));
        binds << plat::containsPattern(text);
    }
    // The tests are joined by or without brackets, which works while they are the whole condition;
    // a further condition added with and would need brackets round them.
    if (!db.select(QStringLiteral("select * from %1 where %2 order by code").arg(db.tableSql(table(kind)), tests.join(QStringLiteral(" or "))),
                   binds, rows)) {
        g.error_db(table(kind));
        return false;
    }
    return true;
}

// The boxes stay empty until FormActivate(), so browsing() is false and nothing can be saved
// before that. The kind is fixed here and decides the fields for the object's lifetime.
SearchEditor::SearchEditor(TgrobalsForm& g, Kind kind) : m_g(g), m_kind(kind), m_fields(searchFields(kind)) {}

bool SearchEditor::locked(const QString& column) const
{
    if (!browsing())
        return false;
    const QString c = column.toLower();
    return c == QLatin1String("code") || c == QLatin1String("unitname");
}

void SearchEditor::FormActivate()
{
    const QString op = m_g.get_Operator();
    // The right is read each time the form is activated and then kept, so a right granted
    // meanwhile takes effect at the next activation.
    m_canChange = op == msg::superUser() || m_g.seek3(op, rightsKey(m_kind), QStringLiteral("录入")).found();
    m_rows.clear();
    m_index = -1;
    editfirst();
}

// No field has an initial code, so browsing() turns false here, which ends locking and saving
// until a party is shown again.
void SearchEditor::editfirst()
{
    m_boxes.clear();
    for (const recedit::Field& f : m_fields)
        m_boxes[f.column] = f.initial;
}

bool SearchEditor::findBitBtnClick(const QString& findText)
{
    if (findText.isEmpty()) {
        plat::messageBox(S("请输入要查找的代码"));
        return false;
    }
    // Counting first lets an empty table end here, without the message that nothing matched.
    const std::optional<int> n = m_g.all_num(table(m_kind));
    if (!n || *n == 0)
        return false;
    return gfdmtoquery(findText);
}

// Rows and index are dropped before the statement runs. After a failed search that follows a save,
// the boxes therefore still show the party while no row is current.
bool SearchEditor::gfdmtoquery(const QString& findText, const QString& stored)
{
    m_rows.clear();
    m_index = -1;
    if (!search(m_g, m_kind, findText, &m_rows)) {
        // stored is filled only when okBitBtnClick() has just saved. Returning here, ahead of
        // editfirst(), is what keeps the boxes.
        if (!stored.isEmpty()) {
            // The boxes keep the party stored, though not read back.
            plat::messageBox(msg::storedBut(stored, msg::afterCommitCause(m_g.db())));
            return false;
        }
        plat::messageBox(msg::dbError());
    }
    if (m_rows.isEmpty()) {
        editfirst();
        plat::messageBox(S("没有符合条件的数据"));
        return false;
    }
    show(0);
    return true;
}

// The index is set before gfdmquerytoedit() runs, which reads the row through it. Any index
// outside the rows ends as -1 with blank boxes; the last button on an empty list passes 0 - 1 =
// -1.
void SearchEditor::show(int index)
{
    m_index = index;
    if (index < 0 || index >= m_rows.size()) {
        m_index = -1;
        editfirst();
        return;
    }
    gfdmquerytoedit();
}

void SearchEditor::gfdmquerytoedit()
{
    if (m_index < 0 || m_index >= m_rows.size())
        return;
    const QSqlRecord& r = m_rows[m_index];
    m_boxes.clear();
    for (const recedit::Field& f : m_fields) {
        // A null column reads as an empty text, so a customer without a stored discount shows 100,
        // while an empty tel stays empty because its emptyShowsAs is empty.
        QString text = r.value(f.column).toString();
        if (text.isEmpty())
            text = f.emptyShowsAs;
        m_boxes[f.column] = text;
    }
}

// A click outside the rows leaves the shown party and its boxes untouched.
void SearchEditor::DBGrid1CellClick(int row)
{
    if (row >= 0 && row < m_rows.size())
        show(row);
}

bool SearchEditor::okBitBtnClick(const QString& findText)
{
    if (!m_canChange || !browsing())
        return false;
    const QString code = box(QStringLiteral("code"));
    // The code is passed as self, so the party's own row does not count as a repeat of its code,
    // name or card.
    if (!ok1(m_g, m_kind, m_boxes, code))
        return false;
    bool saved = false;
    recedit::Write w = recordWrite(m_kind, m_fields, m_boxes, code);
    // The party shown is written over only as it was found.
    if (m_index >= 0 && m_index < m_rows.size())
        w.shown = m_rows[m_index];
    // Failed, Missing and Changed return before the search below, because it would refill the
    // boxes from the table and lose what was typed.
    switch (const recedit::WriteOutcome o = recedit::writeRecord(m_g, w).outcome) {
    case recedit::WriteOutcome::Saved:
        plat::messageBox(S("存盘成功"));
        saved = true;
        break;
    case recedit::WriteOutcome::Failed:
        plat::messageBox(msg::saveFailed(m_g.db(), S("存盘不成功")));
        return false;
    case recedit::WriteOutcome::Missing:
    case recedit::WriteOutcome::Changed:
        // Nothing stored; the boxes keep what was typed.
        recedit::tellChangedMeanwhile(o);
        return false;
    case recedit::WriteOutcome::Taken:
        break;
    }
    // The text names the party for the message, such as 代码C00012 for code C00012. A changed party
    // that no longer contains the find text is missing from the new rows, yet the save still
    // returns true.
    gfdmtoquery(findText, saved ? S("代码") + code : QString());
    return saved;
}

void SearchEditor::firstBitBtnClick() { show(m_rows.isEmpty() ? -1 : 0); }

void SearchEditor::lastBitBtnClick() { show(int(m_rows.size()) - 1); }

void SearchEditor::priorSpeedButtonClick()
{
    // Without a value there is no step to take, so the party shown and whatever was typed stay.
    if (const std::optional<int> to = recedit::stepTo(m_index, int(m_rows.size()), -1))
        show(*to);
}

void SearchEditor::nextBitBtnClick()
{
    if (const std::optional<int> to = recedit::stepTo(m_index, int(m_rows.size()), 1))
        show(*to);
}

// ---- the quick-add dialog ----------------------------------------------------------------

QuickAdd::QuickAdd(TgrobalsForm& g, Kind kind) : m_g(g), m_kind(kind), m_fields(quickAddFields(kind)) {}

void QuickAdd::FormActivate()
{
    // Whatever code.txt held before is no answer of this dialog.
    picker::clearHandBack();
    // Must come before the proposed code is set, since it clears the boxes and would wipe that
    // code.
    editfirst();
    setBox(QStringLiteral("code"), proposedCode(m_g, m_kind));
}

void QuickAdd::editfirst()
{
    m_boxes.clear();
    for (const recedit::Field& f : m_fields)
        m_boxes[f.column] = f.initial;
}

// Sets the short name alone, and again at each change of the full name, so a short name typed by
// hand lasts only until the next change.
void QuickAdd::unitnameEditChange(const QString& text) { setBox(QStringLiteral("short"), chinese_to_pinyin(text, 0)); }

bool QuickAdd::okBitBtnClick()
{
    const QString code = box(QStringLiteral("code"));
    // An empty code skips this lookup and is reported by ok1() below.
    if (!code.isEmpty()) {
        const Lookup l = m_g.seek12(table(m_kind), QStringLiteral("code"), code.toUpper());
        if (l.failed()) {
            plat::messageBox(msg::saveFailed(m_g.db()));
            return false;
        }
        if (l) {
            plat::messageBox(S("代码重复，请重新输入代码"));
            return false;
        }
    }
    // The empty self marks a new party, so heldByAnother() leaves no row out of its count.
    if (!ok1(m_g, m_kind, m_boxes, QString()))
        return false;
    // The party and its hand-back go together.
    recedit::Write w = recordWrite(m_kind, m_fields, m_boxes, QString());
    QString fileError;
    // The callback writes to fileError by reference, so fileError has to live until writeRecord()
    // returns. Afterwards it shows which half failed: a text in it means the hand-back file, an
    // empty one the database, and the message is chosen by that.
    w.alongside = [&] { return picker::writeHandBack({code}, &fileError); };
    switch (recedit::writeRecord(m_g, w).outcome) {
    case recedit::WriteOutcome::Saved:
        return true;
    case recedit::WriteOutcome::Taken:
        plat::messageBox(S("代码重复，请重新输入代码"));
        return false;
    case recedit::WriteOutcome::Missing:
    case recedit::WriteOutcome::Changed:
    case recedit::WriteOutcome::Failed:
        break;
    }
    // Nothing is stored, so nothing is handed back.
    picker::clearHandBack();
    plat::messageBox(fileError.isEmpty() ? msg::saveFailed(m_g.db(), S("存盘不成功")) : picker::fileErrorText(fileError));
    return false;
}

// ---- the pickers ----------------------------------------------------------------------------

picker::Config pickerConfig(Kind kind)
{
    picker::Config c;
    c.caption = supplier(kind) ? S("供应商选择 ") : S("客户选择 ");
    c.table = table(kind);
    c.keyColumn = QStringLiteral("code");
    c.orderColumn = QStringLiteral("unitname");
    c.columns = {
        {QStringLiteral("code"), supplier(kind) ? S("供方代码") : S("客户代码"), 80},
        {QStringLiteral("unitname"), supplier(kind) ? S("供货单位") : S("客户"), 449},
    };
    // The address is searched although it is not a shown column, so a party can be found without a
    // visible match in the list.
    c.findColumns = {QStringLiteral("code"), QStringLiteral("unitname"), QStringLiteral("address")};
    c.categoryLabel = S("区域");
    c.categoryColumn = QStringLiteral("region");
    // The table region has a column of the same name, the same source the region box draws on, so
    // the filter and the boxes offer the same names.
    c.categoryTable = QStringLiteral("region");
    c.categoryNameColumn = QStringLiteral("region");
    c.multiple = false;
    c.pageSize = 0;
    c.addForm = addForm(kind);
    return c;
}

QString unitnameOf(TgrobalsForm& g, Kind kind, const QString& code)
{
    // An empty code returns at once, without asking the database.
    if (code.isEmpty())
        return {};
    const Lookup l = g.seek11(table(kind), QStringLiteral("code"), code);
    return l ? l.text(QStringLiteral("unitname")) : QString();
}

}  // namespace partner
