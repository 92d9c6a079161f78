#pragma once
// "供应商资料": the supplier editor over gfdm (rights key "gfdm").

#include "masterdata/ui/cpartner_editor.h"

class TgfdmForm : public TpartnerEditorForm {
    Q_OBJECT
public:
    explicit TgfdmForm(TgrobalsForm& g, QWidget* parent = nullptr)
        : TpartnerEditorForm(g, partner::Kind::Supplier, parent)
    {
    }
};
