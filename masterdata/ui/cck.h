#pragma once
// "仓库资料": the warehouses.  The department window (cdepartment.h) over CK:
// warehouse name and location.

#include "masterdata/ui/cdepartment.h"

class TckForm : public TcodeTableForm {
    Q_OBJECT
public:
    explicit TckForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QLineEdit* ckEdit;     // "仓库名称"
    QLineEdit* placeEdit;  // "位置"

    void cktoedit() { toedit(); }
};
