#pragma once
// The one window of every list: the dates and filter boxes of its spec,
// 查询, the grid, the totals, 打印 (a preview of the printed list),
// 导出数据 (the CSV file) and 退出.  Registered under the form name of each
// list; a list that needs more than its description says (the lines of a bill under
// the list of bills) extends the window by a function, never a subclass.

#include "listing/list.h"
#include "listing/ui/grid.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace listing {

class ListForm : public QDialog {
    Q_OBJECT
public:
    ListForm(TgrobalsForm& g, const Spec& spec, QWidget* parent = nullptr);
    ~ListForm() override;

    List& list() { return m_list; }
    const Spec& spec() const { return m_list.spec(); }

    QDateEdit* DateTimePicker1 = nullptr;  // 从 (null without dates)
    QDateEdit* DateTimePicker2 = nullptr;  // 到
    Grid* DBGrid1 = nullptr;
    QLabel* tjLabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;  // null unless the list has one
    QWidget* waitPanel = nullptr;          // null unless the list has one
    QPushButton* findBitBtn = nullptr;     // 查询 / 统计
    QPushButton* printBitBtn = nullptr;    // 打印 (null without a printed list)
    QPushButton* out_dataBitBtn = nullptr; // 导出数据 (null without a CSV file)
    QPushButton* quitBitBtn = nullptr;     // 退出

    // A filter's boxes by the filter's name; null when it has none such.
    QComboBox* listBox(const QString& filter) const;
    QLineEdit* editBox(const QString& filter) const;
    QCheckBox* checkBox(const QString& filter) const;  // its own or that of the filter it follows
    QPushButton* pickButton(const QString& filter) const;
    QList<QRadioButton*> radioButtons(const QString& filter) const;
    // A total's box, by its column; null when there is none.
    QLineEdit* totalBox(const QString& column) const;
    // What the boxes say now.
    Criteria criteria() const;

    // The handlers.
    void findBitBtnClick();
    void printBitBtnClick();
    void out_dataBitBtnClick();
    void quitBitBtnClick();
    void pickClick(const QString& filter);
    void filterListEnter(const QString& filter);

    // For extensions: a widget laid out under the grid (above the totals),
    // a box of the totals row.
    void addBelowGrid(QWidget* w, int stretch = 0);
    void addTotalBox(const QString& caption, QLineEdit* box);

signals:
    // A query ended and its rows are shown (also after one that failed: none).
    void resultShown();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Boxes;
    const Boxes* boxes(const QString& filter) const;
    void addFilter(const Filter& f);
    // A drop-down's items (an empty one first where the filter asks); the
    // operator is told when a statement failed.
    bool choices(const Filter& f, const QString& department, QStringList* items);
    void showResult();
    void activate();
    // A partner filter's picker (restricted by `args`): the party chosen
    // goes into the box (and counts by its code where the filter says so).
    enum class Picked { Chosen, Cancelled, Unavailable, Failed };
    Picked pickParty(const QString& filter, const QVariantMap& args);

    TgrobalsForm& m_g;
    List m_list;
    QList<Boxes*> m_boxes;
    QGridLayout* m_filterGrid = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QLayout* m_totalsRow = nullptr;
    int m_belowAt = 0;
    bool m_askingAgain = false;  // a query asked again after a party was chosen
    bool m_activated = false;
};

// A list's window extended: called on the window once its boxes are made.
using Extension = std::function<void(ListForm& form)>;

// Registers the window of a list under its form name, and its printed list under
// spec.print.form (its arguments: "date1", "date2" and the filters' names,
// the list run with them and previewed).  The description must outlive the registry.
void registerList(TgrobalsForm& g, const Spec& spec, Extension extension = {});

}  // namespace listing
