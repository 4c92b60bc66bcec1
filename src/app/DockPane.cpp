#include "app/DockPane.h"
#include "app/DockingStateCheck.h"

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

QByteArray DockingStateHash(const QByteArray& state)
{
    return QCryptographicHash::hash(state, QCryptographicHash::Sha256).toHex();
}

QByteArray DockingLayoutFile(const QByteArray& state)
{
    QDomDocument doc = platform::newXmlDocument();
    QDomElement root = doc.createElement(QStringLiteral("DockingLayout"));
    root.setAttribute(QStringLiteral("version"), 1);
    doc.appendChild(root);
    QDomElement common = doc.createElement(QStringLiteral("Common"));
    root.appendChild(common);
    QDomElement element = doc.createElement(QStringLiteral("State"));
    element.setAttribute(QStringLiteral("sha256"), QString::fromLatin1(DockingStateHash(state)));
    element.appendChild(doc.createTextNode(QString::fromLatin1(state.toBase64())));
    common.appendChild(element);
    return doc.toByteArray(1);
}

std::optional<QByteArray> ReadDockingLayout(QIODevice& file)
{
    QDomDocument doc;
    if (!doc.setContent(&file))
        return std::nullopt;
    const QDomElement element =
        doc.documentElement().firstChildElement(QStringLiteral("Common")).firstChildElement(QStringLiteral("State"));
    QByteArray state = QByteArray::fromBase64(element.text().toLatin1());
    if (state.isEmpty() || element.attribute(QStringLiteral("sha256")).toLatin1() != DockingStateHash(state))
        return std::nullopt;
    return state;
}

bool RestoreDockingState(QMainWindow& frame, const QByteArray& state)
{
    QSet<QString> docks;
    for (const QDockWidget* d : frame.findChildren<QDockWidget*>())
        docks.insert(d->objectName());
    if (!DockingStateCheck(std::move(docks), kDockingStateVersion).Accepts(state))
        return false;
    return frame.restoreState(state, kDockingStateVersion);
}

bool RestoreDockingLayout(QMainWindow& frame, QIODevice& file)
{
    const std::optional<QByteArray> state = ReadDockingLayout(file);
    return state && RestoreDockingState(frame, *state);
}
