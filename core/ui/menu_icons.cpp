/*
 * Turns the name of an opener or the caption of a page into an icon, through one static table that
 * serves both kinds of key. A lookup tries the row's theme names in order and takes a picture of
 * the widget style when the current theme has none of them. useTheme changes the icon settings of
 * the whole process, so it belongs before the first lookup: a style picture handed out earlier
 * does not turn into a theme icon afterwards.
 */
#include "core/ui/menu_icons.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QStringList>

namespace menuicons {

namespace {

// One row's choices, from the preferred picture to the last resort. The fallback is drawn by the
// widget style, so it needs no icon theme at all.
struct Picture {
    QStringList names;                // theme names, the first found is shown
    QStyle::StandardPixmap fallback;  // when no theme has any of them
};

// Built at the first call and kept until the program ends, so the iterator lookUp holds into it
// stays valid. Keys are compared as exact text: a renamed opener or page caption needs its row
// renamed too, or it drops to the plain file picture.
const QHash<QString, Picture>& table()
{
    using S = QStyle;
    // The order of the names in a row matters. chg_passw_all1 asks for "dialog-password" first and
    // chg_passw1 for "password-show-on", so the two differ in a theme that has both; in a theme
    // with only "dialog-password" they look the same. Some rows are equal on purpose of meaning,
    // as "进仓管理" and in1. A key entered twice raises no error: the later row replaces the earlier
    // one.
    static const QHash<QString, Picture> t = {
        // The pages of the strip, and the exit.
        {QStringLiteral("资料管理"), {{"address-book-new", "x-office-address-book"}, S::SP_DirIcon}},
        {QStringLiteral("进仓管理"), {{"archive-insert", "go-down"}, S::SP_ArrowDown}},
        {QStringLiteral("销售管理"), {{"view-financial-account-cash", "go-up"}, S::SP_ArrowUp}},
        {QStringLiteral("仓库管理"), {{"package", "package-x-generic"}, S::SP_DriveHDIcon}},
        {QStringLiteral("统计管理"), {{"office-chart-bar", "x-office-spreadsheet"}, S::SP_FileDialogDetailedView}},
        {QStringLiteral("系统维护"), {{"preferences-system", "applications-system"}, S::SP_ComputerIcon}},
        {QStringLiteral("系统退出"), {{"application-exit", "system-log-out"}, S::SP_DialogCloseButton}},

        // Master data.
        {QStringLiteral("units1"), {{"view-sort", "format-list-unordered"}, S::SP_FileDialogListView}},
        {QStringLiteral("mycompany1"), {{"institution", "go-home"}, S::SP_DirHomeIcon}},
        {QStringLiteral("department1"), {{"resource-group", "system-users"}, S::SP_DirIcon}},
        {QStringLiteral("region1"), {{"compass", "applications-internet"}, S::SP_DriveNetIcon}},
        {QStringLiteral("ck1"), {{"package", "package-x-generic"}, S::SP_DriveHDIcon}},
        {QStringLiteral("wzdml1"), {{"view-list-tree", "folder"}, S::SP_DirOpenIcon}},
        {QStringLiteral("wzdm1"), {{"view-catalog", "x-office-document"}, S::SP_FileIcon}},
        {QStringLiteral("gfdm1"), {{"financial-payees", "contact-new"}, S::SP_DirLinkIcon}},
        {QStringLiteral("xfdm1"), {{"system-users", "contact-new"}, S::SP_DirLinkIcon}},
        {QStringLiteral("bom1"), {{"view-process-tree", "view-list-tree"}, S::SP_FileDialogDetailedView}},
        {QStringLiteral("name2"), {{"user-identity", "contact-new"}, S::SP_FileDialogInfoView}},
        // Stock in.
        {QStringLiteral("buy11"), {{"document-edit", "document-new"}, S::SP_FileDialogNewFolder}},
        {QStringLiteral("in1"), {{"archive-insert", "go-down"}, S::SP_ArrowDown}},
        {QStringLiteral("in_fk1"), {{"financial-account", "wallet-open"}, S::SP_DialogApplyButton}},
        {QStringLiteral("togf1"), {{"document-revert", "edit-undo"}, S::SP_BrowserReload}},
        {QStringLiteral("chg1"), {{"folder-sync", "exchange-positions"}, S::SP_BrowserReload}},
        {QStringLiteral("bad1"), {{"edit-delete-shred", "edit-delete"}, S::SP_TrashIcon}},
        {QStringLiteral("loan1"), {{"document-share", "mail-forward"}, S::SP_ArrowRight}},
        {QStringLiteral("check1"), {{"view-pim-tasks", "checkbox"}, S::SP_DialogYesButton}},
        {QStringLiteral("out1"), {{"archive-extract", "go-up"}, S::SP_ArrowUp}},
        {QStringLiteral("turn1"), {{"edit-undo", "go-previous"}, S::SP_ArrowBack}},
        // Sales.
        {QStringLiteral("reshow1"), {{"view-form", "document-new"}, S::SP_FileDialogNewFolder}},
        {QStringLiteral("show1"), {{"document-export", "go-up"}, S::SP_ArrowUp}},
        {QStringLiteral("show_sk1"), {{"view-bank", "institution"}, S::SP_DialogApplyButton}},
        {QStringLiteral("toxf1"), {{"mail-reply-sender", "edit-undo"}, S::SP_ArrowBack}},
        {QStringLiteral("show_ls1"), {{"view-barcode", "view-barcode-qr"}, S::SP_DesktopIcon}},
        {QStringLiteral("show_xk1"), {{"view-financial-account-cash", "taxes-finances"}, S::SP_DialogOkButton}},
        // Stock.
        {QStringLiteral("kc_mx1"), {{"view-list-text", "view-list-details"}, S::SP_FileDialogContentsView}},
        {QStringLiteral("kc_name1"), {{"view-list-details", "view-list-text"}, S::SP_FileDialogDetailedView}},
        {QStringLiteral("kc_money1"), {{"taxes-finances", "view-financial-list"}, S::SP_DialogSaveButton}},
        {QStringLiteral("kc_alarm1"), {{"dialog-warning", "flag-red"}, S::SP_MessageBoxWarning}},
        {QStringLiteral("kc_name_all1"), {{"checkmark", "dialog-ok-apply"}, S::SP_DialogApplyButton}},
        // Statistics.
        {QStringLiteral("un_sk1"), {{"view-financial-list", "financial-list"}, S::SP_FileDialogListView}},
        {QStringLiteral("show_sk_mx1"), {{"financial-list", "view-financial-list"}, S::SP_FileDialogDetailedView}},
        {QStringLiteral("un_fk1"), {{"view-time-schedule", "financial-list"}, S::SP_FileDialogListView}},
        {QStringLiteral("in_fk_mx1"), {{"view-history", "financial-list"}, S::SP_FileDialogDetailedView}},
        {QStringLiteral("tj_in_year1"), {{"view-calendar-timeline", "view-calendar"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("tj_in_month1"), {{"view-calendar-month", "view-calendar"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("tj_in_day1"), {{"view-calendar-day", "view-calendar"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("gfdm_mx1"), {{"view-statistics", "office-chart-area"}, S::SP_FileDialogContentsView}},
        {QStringLiteral("tj_show_year1"), {{"office-chart-area", "office-chart-line"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("tj_show_month1"), {{"office-chart-line", "office-chart-bar"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("tj_show_day1"), {{"office-chart-bar", "office-chart-line"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("margin_xf21"), {{"office-chart-pie", "percent"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("margin_xf11"), {{"view-media-artist", "system-users"}, S::SP_FileDialogDetailedView}},
        {QStringLiteral("gfdm_total1"), {{"view-calendar-list", "view-statistics"}, S::SP_FileDialogDetailedView}},
        {QStringLiteral("xfdm_total1"), {{"view-presentation", "office-chart-bar"}, S::SP_FileDialogDetailedView}},
        // System.
        {QStringLiteral("clear_db_all1"), {{"edit-clear-all", "edit-delete"}, S::SP_TrashIcon}},
        {QStringLiteral("chg_passw_all1"), {{"dialog-password", "lock"}, S::SP_DialogResetButton}},
        {QStringLiteral("chg_passw1"), {{"password-show-on", "dialog-password"}, S::SP_DialogResetButton}},
        {QStringLiteral("empowers1"), {{"security-high", "user-group-properties"}, S::SP_DialogYesButton}},
        {QStringLiteral("empowers2"), {{"user-group-properties", "system-users"}, S::SP_DialogYesButton}},
        {QStringLiteral("delete_code1"), {{"run-build-install", "applications-utilities"}, S::SP_ComputerIcon}},
        {QStringLiteral("delete_mx1"), {{"documentinfo", "document-properties"}, S::SP_FileDialogInfoView}},
        {QStringLiteral("database_check1"), {{"mail-signed-verified", "dialog-ok-apply"}, S::SP_DialogApplyButton}},
        {QStringLiteral("backup1"), {{"document-save-all", "document-save"}, S::SP_DialogSaveButton}},
        {QStringLiteral("restore1"), {{"kt-restore-defaults", "document-revert"}, S::SP_DialogOpenButton}},
        {QStringLiteral("aboutSpeedButtonClick1"), {{"help-contents", "help-about"}, S::SP_DialogHelpButton}},
    };
    return t;
}

// For "in1" this tries "archive-insert", then "go-down", then the style's SP_ArrowDown. Both style
// fallbacks go through QApplication, so the application object must exist before any icon is asked
// for.
QIcon lookUp(const QString& key)
{
    const auto it = table().constFind(key);
    // An opener without a row still gets a visible picture, not an empty icon, so forgetting the
    // row shows up only as a plain file symbol.
    if (it == table().constEnd())
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    // The theme is asked before the icon is fetched, because fromTheme returns a null icon for a
    // name it can't find; returning that would end the search with a blank button.
    for (const QString& name : it->names)
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return QApplication::style()->standardIcon(it->fallback);
}

}  // namespace

// The steps depend on their order: the search paths are widened first, then the running theme is
// probed, and only then are other themes tried, since a theme can be found only under a known
// path.
void useTheme()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a later call returns at once even when no suitable theme was found.
    // A theme installed while the program runs is therefore not looked for until the next start.
    done = true;
    // Where the system keeps icon themes, also on platforms that do not say.
    QStringList paths = QIcon::themeSearchPaths();
    // An unset variable and an empty one both arrive as an empty string, and both take the two
    // usual directories below.
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // "/usr/local/share:/usr/share" adds "/usr/local/share/icons" and "/usr/share/icons". They go
    // behind the paths Qt already has, which keep their precedence, and a path already listed is
    // not added again. Empty pieces, as from a doubled colon, are skipped; otherwise they would
    // add "/icons".
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        if (!paths.contains(dir + QStringLiteral("/icons")))
            paths << dir + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    // The running theme (a desktop's own) is kept when it draws the menu.
    const QString probe = QStringLiteral("archive-insert");
    // This single name stands for the whole table. A theme that has it may still lack others, and
    // lookUp then falls back for those icons one by one.
    if (QIcon::hasThemeIcon(probe))
        return;
    // The name has to be set before the probe, because hasThemeIcon answers for the current theme.
    // When neither theme has the probe, the last one tried, Adwaita, stays set and lookUp makes do
    // with whatever it finds there or with style pictures.
    for (const QString& theme : {QStringLiteral("breeze"), QStringLiteral("Adwaita")}) {
        QIcon::setThemeName(theme);
        if (QIcon::hasThemeIcon(probe))
            return;
    }
}

QIcon function(const QString& opener) { return lookUp(opener); }

QIcon page(const QString& page) { return lookUp(page); }

// Gives the candidates, not the one the current theme would show. An unknown key yields a default
// Picture with an empty list and adds nothing to the table.
QStringList themeNames(const QString& key) { return table().value(key).names; }

}  // namespace menuicons
