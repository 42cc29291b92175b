#pragma once

#include "journal/label_journal.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class JournalTableModel;
class DesignScale;

// "Etiket Geçmişi": a day's labels from the journal, newest first, with the totals per
// salesperson; any of today's printed again by a touch; the day, its week or its month
// written out as a spreadsheet file. Everything in it is reached by a finger.
class LabelHistoryDialog : public QDialog
{
    Q_OBJECT
  public:
    struct Actions {
        // Prints the journal's entry again as a copy.
        std::function<void(qint64 entry)> reprint;
        // Where the spreadsheet files go.
        QString exportFolder;
    };

    LabelHistoryDialog(QString journalFolder, Actions actions, const DesignScale &scale,
                       QWidget *owner = nullptr);
    ~LabelHistoryDialog() override;

    QDate day() const { return m_day; }
    void showDay(QDate day);
    // Writes the labels of `from`…`to` as a spreadsheet file; its path, or "" (told).
    QString exportDays(QDate from, QDate to);
    // The folder where the station keeps exported files when the user has no documents
    // folder.
    static QString defaultExportFolder();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void fitColumns();
    void showTotals(const QVector<JournalEntry> &entries);
    void reprintSelected();
    void updateButtons();

    QString m_folder;
    Actions m_actions;
    QDate m_day;
    JournalTableModel *m_model;
    QTableView *m_table;
    QBoxLayout *m_body;
    QTableWidget *m_people;
    QLabel *m_dayCaption;
    QLabel *m_total;
    QPushButton *m_next;
    QPushButton *m_reprint;
};
