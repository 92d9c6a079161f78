/*
 * Builds the filter and total descriptions that journals of bill lines place in their Spec; no
 * query runs here. A fill later finds each box's value in Criteria under the filter's name, so
 * renaming one here also changes the key that fills and print labels use.
 */
#include "listing/line_journal.h"

namespace listing {

QList<Filter> lineJournalFilters(const QStringList& sorts, const QStringList& items)
{
    using Source = Filter::Source;
    // Captions hold Chinese text and must be read as UTF-8; names and object names are plain
    // ASCII, for which Latin-1 is enough.
    const auto list = [](const char* name, const char* label, Source source, const char* box) {
        return Filter{.name = QString::fromLatin1(name), .label = QString::fromUtf8(label), .source = source,
                      .objectName = QString::fromLatin1(box)};
    };
    Filter store = list("store", "仓库", Source::Stores, "storeBox");
    store.gate = Filter::Gate::CheckBox;
    store.checkName = QStringLiteral("ckCheckBox");
    Filter department = list("department", "部门", Source::Departments, "departmentBox");
    department.gate = Filter::Gate::CheckBox;
    department.checkName = QStringLiteral("departmentCheckBox");
    Filter handler = list("name1", "经手人", Source::Staff, "name1Box");
    // With `follows` set, this gate means the department's check box, so no check box name is
    // given here.
    handler.gate = Filter::Gate::CheckBox;
    handler.follows = QStringLiteral("department");
    handler.blank = true;
    Filter sort = list("sort", "排序方式", Source::Fixed, "sortBox");
    sort.items = sorts;
    Filter item = list("sele", "查询项目", Source::Fixed, "seleBox");
    item.items = items;
    const Filter keyword{.name = QStringLiteral("name"), .label = QStringLiteral("查询商品"), .box = Filter::Box::Edit,
                         .objectName = QStringLiteral("nameEdit")};
    return {store, department, handler, sort, item, keyword};
}

QList<Total> lineJournalTotals(const QString& moneyColumn)
{
    // The sum itself stays unrounded because sumDecimals is left at -1. A sum of 10.12346 shows as
    // 10.12 on screen and prints as ￥10.1235元.
    return {{.column = moneyColumn, .caption = QStringLiteral("合计金额"), .objectName = QStringLiteral("All_MoneyEdit"), .decimals = 2,
             .figuresLabel = QStringLiteral("all_money1"), .yuan = true, .printDecimals = 4, .capitalsLabel = QStringLiteral("all_money2")},
            {.column = QStringLiteral("wz_num"), .caption = QStringLiteral("合计数量"), .objectName = QStringLiteral("all_numEdit"),
             .figuresLabel = QStringLiteral("all_num1")}};
}

}  // namespace listing
