#pragma once
// Small fixed-text windows: the usage notes "说明", the first-use guide
// "初始化" and the about box "关于".

#include <QDialog>

class QLabel;
class QPlainTextEdit;

class TremarksForm : public QDialog {
    Q_OBJECT
public:
    explicit TremarksForm(QWidget* parent = nullptr);
    static QStringList lines();  // the 22 lines every showing starts from
    QPlainTextEdit* Memo1;
};

class TexplainBox : public QDialog {
    Q_OBJECT
public:
    explicit TexplainBox(QWidget* parent = nullptr);
    static QStringList lines();
    void okBitBtnClick() { accept(); }
    void quitBitBtnClick() { reject(); }
};

class TAbout_salesBox : public QDialog {
    Q_OBJECT
public:
    explicit TAbout_salesBox(QWidget* parent = nullptr);
    QLabel* netwareLabel;
    QLabel* emailLabel2;
};
