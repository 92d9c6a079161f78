/*
 * Keeps one process-wide table from class name to the function that shows that form, and lets a
 * scoped object replace one entry and put the earlier state back when it ends.
 */
#include "platform/forms.h"

namespace plat {

void FormRegistry::add(const QString& className, FormOpener opener) { m_openers.insert(className, std::move(opener)); }

void FormRegistry::remove(const QString& className) { m_openers.remove(className); }

bool FormRegistry::has(const QString& className) const { return m_openers.contains(className); }

std::optional<FormOpener> FormRegistry::opener(const QString& className) const
{
    const auto it = m_openers.constFind(className);
    if (it == m_openers.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<int> FormRegistry::showModal(const QString& className, const QVariantMap& args) const
{
    // An entry holding an empty function counts as absent here, because calling it would throw
    // std::bad_function_call.
    const auto it = m_openers.constFind(className);
    if (it == m_openers.constEnd() || !*it)
        return std::nullopt;
    // Copy, so that a form may re-register while it is shown.
    const FormOpener opener = *it;
    return opener(args);
}

QStringList FormRegistry::names() const
{
    QStringList all = m_openers.keys();
    all.sort();
    return all;
}

FormRegistry& forms()
{
    static FormRegistry registry;
    return registry;
}

FormStandIn::FormStandIn(const QString& className, FormOpener opener) : m_className(className)
{
    m_previous = forms().opener(className);
    forms().add(className, std::move(opener));
}

FormStandIn::~FormStandIn()
{
    if (m_previous)
        forms().add(m_className, *m_previous);
    else
        forms().remove(m_className);
}

}  // namespace plat
