#pragma once
// Window tests through real events: a picker of the master data (goods,
// parties) answered when it shows, by a click on the row of a code and
// 确定, or 取消.  Header only: the tests that use it link the master data's
// forms.

#include "masterdata/ui/picker_form.h"

#include "waits.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// A picker that showed: the codes it listed.
struct PickerSeen {
    bool shown = false;
    bool stop = false;  // set by the test: look no more
    QStringList codes;
};

// Answers the next picker that opens (polling until it shows, for at most
// testwait::limitMs(), or until stopped): its rows read, the row of `code`
// clicked and 确定; without such a row (or an empty code), 取消.  `shown`
// runs once the picker shows, before it is answered.
inline std::shared_ptr<PickerSeen> answerPicker(const QString& code, const std::function<void()>& shown = {})
{
    auto seen = std::make_shared<PickerSeen>();
    const QDeadlineTimer until(testwait::limitMs());
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, until, poll, code, shown] {
        if (seen->stop)
            return;
        auto* p = qobject_cast<TpickerForm*>(QApplication::activeModalWidget());
        if (!p || !p->isVisible()) {
            if (!until.hasExpired())
                QTimer::singleShot(10, *poll);
            return;
        }
        seen->shown = true;
        if (shown)
            shown();
        for (int r = 0; r < p->list().rowsShown(); ++r)
            seen->codes << p->list().code(r);
        const int row = code.isEmpty() ? -1 : int(seen->codes.indexOf(code));
        if (row >= 0)
            QTest::mouseClick(p->wzdmGrid->viewport(), Qt::LeftButton, {},
                              p->wzdmGrid->visualRect(p->wzdmGrid->model()->index(row, 0)).center());
        QTest::mouseClick(row >= 0 ? p->okBitBtn : p->cancelBitBtn, Qt::LeftButton);
    };
    QTimer::singleShot(0, *poll);
    return seen;
}
