#pragma once
// The registry of forms: class name -> a way to show that form modally.
// The main menu's openers, the master-data gate and every button that opens
// another form go through it, so a caller never needs the other form's
// class, and a test can put a scripted stand-in in place of any form.
// A form that is not registered is simply absent, and its caller says so.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace plat {

// Shows the form modally with the given arguments and returns its result
// (1 accepted, 0 rejected, or what the form chooses).
using FormOpener = std::function<int(const QVariantMap& args)>;

class FormRegistry {
public:
    void add(const QString& className, FormOpener opener);
    void remove(const QString& className);
    bool has(const QString& className) const;
    // The opener registered for the class, if any.
    std::optional<FormOpener> opener(const QString& className) const;
    // std::nullopt when no form of that class is registered.
    std::optional<int> showModal(const QString& className, const QVariantMap& args = {}) const;
    // Every registered class name, sorted.
    QStringList names() const;

private:
    QHash<QString, FormOpener> m_openers;
};

FormRegistry& forms();

// Puts a stand-in in place of a form for the lifetime of this object and
// restores what was registered before.
class FormStandIn {
public:
    FormStandIn(const QString& className, FormOpener opener);
    ~FormStandIn();

private:
    QString m_className;
    std::optional<FormOpener> m_previous;
};

}  // namespace plat
