#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <vector>

class PropertySheet;
class QTabWidget;

// One page of a PropertySheet. The sheet creates a page's content the first time the page
// is shown (OnInitDialog), asks it before another page becomes active (OnKillActive) and,
// on OK, applies every page that was created, in order (OnApply).
class PropertyPage : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyPage(const QString& caption);
    ~PropertyPage() override;

    const QString& Caption() const { return m_caption; }
    bool IsCreated() const { return m_created; }

    // The page becomes the active one; false keeps the previous page.
    virtual bool OnSetActive() { return true; }
    // Another page is to become active, or OK was pressed: false keeps this page.
    virtual bool OnKillActive() { return true; }
    // OK on the sheet: write the page's values; false keeps the sheet open on this page.
    virtual bool OnApply() { return true; }

    PropertySheet* Sheet() const;

protected:
    // Builds the page's controls; runs once, when the page is first shown.
    virtual void OnInitDialog() {}

private:
    friend class PropertySheet;
    void Create();

    QString m_caption;
    bool m_created = false;
};

// How long a sheet's first page waits before it raises the sheet's menu or command bar
// above the pages it made.
inline constexpr int kMenuBarRaiseDelayMs = 100;

// A full-screen tabbed dialog of pages, tabs at the bottom above the command bar, the
// caption in a header band at the top; a page taller than the room left scrolls. On the
// framework's page protocol: pages are created when first shown, validated when left and
// applied in order on OK; a page that refuses keeps the sheet open and becomes the active
// page. The sheet covers its owner's window.
class PropertySheet : public QDialog
{
    Q_OBJECT

public:
    explicit PropertySheet(const QString& caption, QWidget* parent = nullptr);

    // Adds the page after the others; it becomes a child of the sheet.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_activeIndex; }
    PropertyPage* GetActivePage() const { return GetPage(m_activeIndex); }
    // Makes the page active when the page being left agrees; false when it refuses.
    bool SetActivePage(int index);
    QTabWidget& Tabs() const { return *m_tabs; }
    // The pages draw the header band themselves (with their own window text): the sheet
    // draws none, so the caption is not shown twice.
    void LetPagesDrawTheHeader();

    int exec() override;
    // OK: the active page validates, then every created page applies in order.
    void accept() override;
    // Ends the sheet with the result as OK would, without applying a page.
    void EndWithoutApplying(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class PropertyPage;
    // A page is going (pages may be members of the sheet's class): the sheet is closing.
    void ForgetPage(PropertyPage* page);
    void OnTabChanged(int index);
    void Activate(int index);
    void LayOut();

    QTabWidget* m_tabs;
    std::vector<PropertyPage*> m_pages;
    int m_activeIndex = -1;
    bool m_switching = false;
    bool m_sheetDrawsHeader = true;
};
