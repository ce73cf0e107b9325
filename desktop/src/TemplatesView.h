#pragma once

#include "walletui/TemplateTasks.h"
#include "walletui/TemplatesListCtrl.h"

#include <QWidget>
#include <memory>

class CTemplate;
class CTemplateList;

// The view's control identifiers.
namespace TemplatesViewControl {
inline constexpr int List = 1001;
} // namespace TemplatesViewControl

// The templates view of the Templates page: the open wallet's templates, loaded afresh each
// time the view is made, under the caption band "Templates". Its operations are the template
// tasks: new, edit, duplicate, delete, and import from or export to a file through Harbel.
// Each works on the current wallet; without one, or without a selection where one is
// needed, nothing happens. Failed saves and deletes show nothing.
class CTemplatesView : public QWidget
{
    Q_OBJECT

public:
    explicit CTemplatesView(QWidget* parent = nullptr);
    ~CTemplatesView() override;

    // The template editor on a new template; a saved one joins the list, selected.
    void NewTemplate();
    // The template editor on the selected template; once saved its row takes its new place.
    void EditSelected();
    // After a question, saves a copy of the selected template named "Copy of" its name.
    void DuplicateSelected();
    // After a question, deletes the selected template, unless cards use it.
    void DeleteSelected();
    // A template Harbel read from a file joins the wallet under its own identifier, unless
    // the wallet already holds that identifier.
    void ImportFromFile();
    // Harbel writes the selected template, with its fields, to a file.
    void ExportToFile();
    bool HasSelection() const;

    CTemplatesListCtrl& List() { return m_list; }
    const QString& Caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitialUpdate();
    // The selected template loaded with its fields; null without a selection or when it
    // cannot be loaded.
    CTemplate* LoadSelected();
    // Takes a saved template into the view's list and shows it selected in its sorted row.
    void ShowSaved(OwnedTemplate templ);
    void RemoveSelectedRow();

    std::unique_ptr<CTemplateList> m_templates;
    CTemplatesListCtrl m_list;
    QString m_caption;
};
