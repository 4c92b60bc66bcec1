#include "app/DockPane.h"

#include "platform/Xml.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QIODevice>
#include <QMainWindow>

DockPane::DockPane(int id, const QString& title, QWidget* parent) : QDockWidget(title, parent), m_id(id)
{
    setObjectName(QString::number(id));
}

QRect DockPane::screenRect() const
{
    return isFloating() ? geometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
}

void DockPane::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed(m_id);
}

namespace {

QByteArray stateCheck(const QByteArray& state)
{
    return QCryptographicHash::hash(state, QCryptographicHash::Sha256).toHex();
}

} // namespace

QByteArray DockingLayoutFile(const QByteArray& state)
{
    QDomDocument doc = platform::newXmlDocument();
    QDomElement root = doc.createElement(QStringLiteral("DockingLayout"));
    root.setAttribute(QStringLiteral("version"), 1);
    doc.appendChild(root);
    QDomElement common = doc.createElement(QStringLiteral("Common"));
    root.appendChild(common);
    QDomElement element = doc.createElement(QStringLiteral("State"));
    element.setAttribute(QStringLiteral("sha256"), QString::fromLatin1(stateCheck(state)));
    element.appendChild(doc.createTextNode(QString::fromLatin1(state.toBase64())));
    common.appendChild(element);
    return doc.toByteArray(1);
}

bool RestoreDockingLayout(QMainWindow& frame, QIODevice& file)
{
    QDomDocument doc;
    if (!doc.setContent(&file))
        return false;
    const QDomElement element =
        doc.documentElement().firstChildElement(QStringLiteral("Common")).firstChildElement(QStringLiteral("State"));
    const QByteArray state = QByteArray::fromBase64(element.text().toLatin1());
    if (state.isEmpty() || element.attribute(QStringLiteral("sha256")).toLatin1() != stateCheck(state))
        return false;
    return frame.restoreState(state, 1);
}
