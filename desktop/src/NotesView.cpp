/*
 * Shows a card's notes read-only. SetText keeps the raw text and hands the browser the HTML that
 * NotesToHtml builds, in which only matched addresses become anchors and all other text is
 * escaped. The browser neither follows links itself nor shows its own menu. A clicked anchor
 * reaches OnLinkNotes, which opens it only when IsOpenableLink allows. A right click builds the
 * Copy and Select All menu through FillContextMenu.
 */
#include "NotesView.h"

#include "platform/ShellOpen.h"
#include "walletui/ControlIds.h"

#include <QMenu>
#include <QRegularExpression>
#include <QTextCursor>
#include <QUrl>

CNotesView::CNotesView(QWidget* parent) : QWidget(parent), m_edit(this)
{
    SetControlId(&m_edit, NotesViewControl::Notes);
    // Focus given to the pane passes on to the browser, so keyboard selection and copying work
    // when the pane itself is focused.
    setFocusProxy(&m_edit);
    m_edit.setReadOnly(true);
    // With both turned off, a click does not make QTextBrowser navigate or replace its content, so
    // anchorClicked is its only effect.
    m_edit.setOpenLinks(false);
    m_edit.setOpenExternalLinks(false);
    m_edit.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_edit, &QTextBrowser::anchorClicked, this, &CNotesView::OnLinkNotes);
    connect(&m_edit, &QWidget::customContextMenuRequested, this, &CNotesView::OnContextMenu);
}

void CNotesView::SetText(const QString& text)
{
    // The raw text is kept so that Text() returns it unchanged, not the generated HTML.
    m_text = text;
    m_edit.setHtml(NotesToHtml(text));
}

QString CNotesView::NotesToHtml(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral(R"((?:https?://|mailto:|www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype done = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        html += text.mid(done, match.capturedStart() - done).toHtmlEscaped();
        const QString link = match.captured();
        // An address written from "www." on is a web address.
        const QString target = link.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                                   ? QStringLiteral("http://") + link
                                   : link;
        // StrictMode parsing and full encoding give the href its percent-encoded form, while the
        // visible text stays the link as written.
        const QString href = QUrl(target, QUrl::StrictMode).toString(QUrl::FullyEncoded);
        html +=
            QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), link.toHtmlEscaped());
        done = match.capturedEnd();
    }
    html += text.mid(done).toHtmlEscaped();
    // CRLF is collapsed first, so a Windows line break becomes a single <br> and leaves no stray
    // carriage return.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // pre-wrap keeps runs of spaces as typed while still wrapping long lines.
    return QStringLiteral("<p style=\"white-space: pre-wrap\">%1</p>").arg(html);
}

bool CNotesView::IsOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

void CNotesView::FillContextMenu(QMenu& menu)
{
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &CNotesView::OnCopy);
    copy->setData(kCopyCommand);
    // The enabled state is worked out once, when the menu is filled.
    copy->setEnabled(m_edit.textCursor().hasSelection());
    menu.addSeparator();
    QAction* selectAll =
        menu.addAction(QStringLiteral("Select &All"), this, &CNotesView::OnSelectAll);
    selectAll->setData(kSelectAllCommand);
}

void CNotesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The browser has no layout, so it is sized by hand to fill the pane on each resize.
    m_edit.setGeometry(rect());
}

void CNotesView::OnLinkNotes(const QUrl& url)
{
    if (IsOpenableLink(url)) {
        platform::ShellOpen::open(url.toString(QUrl::FullyEncoded));
    }
    // For every click, openable or not, the cursor returns to the start, which collapses any
    // selection the click left.
    QTextCursor cursor = m_edit.textCursor();
    cursor.setPosition(0);
    m_edit.setTextCursor(cursor);
}

void CNotesView::OnContextMenu(const QPoint& position)
{
    QMenu menu(this);
    FillContextMenu(menu);
    // The request comes from the browser in viewport coordinates, so the position is mapped from
    // the viewport to the screen.
    menu.exec(m_edit.viewport()->mapToGlobal(position));
}

void CNotesView::OnCopy()
{
    m_edit.copy();
}

void CNotesView::OnSelectAll()
{
    m_edit.selectAll();
    m_edit.setFocus();
}
