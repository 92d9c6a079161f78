#pragma once
// "商品资料": the printed goods list.  A4 landscape: the title (the own company
// name + "商品资料") and the print date on the first page, the column captions
// on every page, one boxed line per goods, the print label in a box at the
// end, the page number at the foot of every page.

#include "platform/print/print.h"

#include <QString>

class TgrobalsForm;

class TwzdmprintForm {
public:
    explicit TwzdmprintForm(TgrobalsForm& g);

    QString titlename = QStringLiteral("商品资料表");  // replaced before printing
    QString soft_label;

    // The layout with the labels' texts.
    plat::print::Report report() const;
    // Every goods in code order.  False when the statement failed.
    bool load();
    const plat::print::RowSet& rows() const { return m_rows; }
    plat::print::Document document() const;
    // The list in the print preview.
    plat::print::Document preview() const;
    // The list as a PDF file.
    bool writePdf(const QString& path, QString* error = nullptr) const;

private:
    TgrobalsForm& m_g;
    plat::print::RowSet m_rows;
};

// The company's title ("<own company>商品资料") for the goods list.
QString goodsListTitle(TgrobalsForm& g);

// "打印" of the goods editor: "没有数据，不能打印" for an empty table, else the
// list previewed.  True when it was shown.
bool printGoodsList(TgrobalsForm& g);
