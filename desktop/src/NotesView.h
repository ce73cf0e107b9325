#pragma once

#include <QString>
#include <QTextBrowser>
#include <QWidget>

class QMenu;

// The pane's control identifiers.
namespace NotesViewControl {
inline constexpr int Notes = 1034;
} // namespace NotesViewControl

// The notes pane: a card's notes, read-only, as plain text in which web and mail addresses
// are links. A click on a link opens it; nothing else in the text is ever taken as markup.
class CNotesView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCopyCommand = 32807;
    static constexpr int kSelectAllCommand = 57642;

    explicit CNotesView(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    QTextBrowser& Edit() { return m_edit; }

    // The notes as the pane shows them: the text escaped, line breaks kept, and every
    // http, https and mailto address (and web address from "www." on) made a link.
    static QString NotesToHtml(const QString& text);
    // Whether a clicked link may be opened: http, https and mailto addresses only.
    static bool IsOpenableLink(const QUrl& url);

    // The context menu: Copy (greyed without a selection), then Select All.
    void FillContextMenu(QMenu& menu);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnLinkNotes(const QUrl& url);
    void OnContextMenu(const QPoint& position);
    void OnCopy();
    void OnSelectAll();

    QTextBrowser m_edit;
    QString m_text;
};
