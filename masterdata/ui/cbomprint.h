#pragma once
// "产品BOM表打印": the printed bill of materials of one product.  A4 portrait:
// the title on every page, the product's code and name and the print date,
// one boxed line per component (code, name, 规格, unit, quantity,
// reference purchase price and amount), the remark and the print label at
// the end, "页码 " + the page number at the foot.

#include "masterdata/bom.h"
#include "platform/print/print.h"

#include <QString>

class TgrobalsForm;

class TbomprintForm {
public:
    explicit TbomprintForm(TgrobalsForm& g);

    QString titlename;   // the own company name + "产品BOM表"
    QString code;        // "商品代码："
    QString name;        // "商品名称："
    QString remark;      // "备注:"
    QString soft_label;  // the print label

    // The lines printed.  单价 and 金额 are the reference purchase price and
    // its amount.
    void setLines(const QList<bom::Line>& lines);
    const plat::print::RowSet& rows() const { return m_rows; }
    plat::print::Report report() const;
    plat::print::Document document() const;
    plat::print::Document preview() const;
    bool writePdf(const QString& path, QString* error = nullptr) const;

private:
    TgrobalsForm& m_g;
    plat::print::RowSet m_rows;
};

// The stored bill of materials of a product in the print preview, as the
// editor prints it.  False when the product has none.
bool printBom(TgrobalsForm& g, const QString& product);
