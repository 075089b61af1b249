#include "window/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "window/ScaledForm.h"

namespace {

QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    auto* form = qobject_cast<TForm*>(object);
    return form && form->isWindow() ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(FormAccessible); }
