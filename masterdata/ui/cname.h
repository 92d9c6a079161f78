#pragma once
// "员工资料": the staff editor.  A record editor over the table name with its
// own save (asked first, then checked, then stored in one transaction), a
// delete refused while a bill or a rights row names the person, and the
// buttons "导出数据" and "导入数据".  Login right and password are not
// edited here.

#include "masterdata/ui/record_form.h"

class QPushButton;
class TgrobalsForm;

class TNameForm : public RecordEditorForm {
    Q_OBJECT
public:
    explicit TNameForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QPushButton* out_dataBitBtn;  // "导出数据"
    QPushButton* in_dataBitBtn;   // "导入数据"

    // "存盘": "确定存盘么,一旦存盘就不能修改该条记录了?"; on OK the checks
    // (every failed one shows its message), then the person is stored and
    // shown.
    void okBitBtnClick();
    // "删除": "确定要删除吗?"; on OK the person is deleted unless a bill or a
    // rights row names him; the person before him is shown.
    void deleteBitBtnClick();
    // "导出数据": every person to a CSV file chosen in the save dialog.
    void out_dataBitBtnClick();
    // "导入数据": the persons of a CSV file that are not yet stored.
    void in_dataBitBtnClick();

private:
    void rewire(QPushButton* button, void (TNameForm::*handler)());
};
