/*
 * Declares the report form's controller, its state and the requests it makes. ReportBloc keeps its
 * own ReportCalls and works through them, so it does not hold the repository itself. QML reads the
 * state property and calls the invokable methods; changes come back as whole new ReportState
 * values, with new messages also sent as a signal.
 */
#pragma once
#include "core/bloc.h"
#include "data/remote/model/app/department.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class AppRepository;

// The report form's two calls.
struct ReportCalls
{
    std::function<QCoro::Task<DataState<QList<Department>>>()> getDepartments;
    std::function<QCoro::Task<DataState<NoData>>(qint64 departmentId, QString content, qint64 postId)> saveReport;

    static ReportCalls over(AppRepository *repository);
};

// The accessors turn optional members into plain values for QML: no choice reads as 0, and no
// message or error as an empty string.
struct ReportState
{
    Q_GADGET
    Q_PROPERTY(QVariantList departments READ departmentRows)
    Q_PROPERTY(qint64 selectedDepartmentId READ selectedId)
    Q_PROPERTY(bool hasSelection READ hasSelection)
    Q_PROPERTY(bool isLoadingDepartments MEMBER isLoadingDepartments)
    Q_PROPERTY(QString departmentsError READ departmentsErrorText)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(bool submitted MEMBER submitted)

public:
    QList<Department> departments;
    std::optional<qint64> selectedDepartmentId;
    // Starts true because the controller begins loading in its constructor.
    bool isLoadingDepartments = true;
    std::optional<QString> departmentsError;
    bool isSubmitting = false;
    std::optional<QString> feedbackMessage;
    bool feedbackIsError = false;
    bool submitted = false;

    // Filled with designated initializers, which must follow declaration order, so reordering
    // these fields can break the callers. An unset optional leaves its field alone; a clear flag
    // empties one.
    struct Changes
    {
        std::optional<QList<Department>> departments;
        std::optional<qint64> selectedDepartmentId;
        bool clearSelectedDepartment = false;
        std::optional<bool> isLoadingDepartments;
        std::optional<QString> departmentsError;
        bool clearDepartmentsError = false;
        std::optional<bool> isSubmitting;
        std::optional<QString> feedbackMessage;
        bool clearFeedback = false;
        std::optional<bool> feedbackIsError;
        std::optional<bool> submitted;
    };
    ReportState copyWith(Changes changes) const;

    QVariantList departmentRows() const;
    // selectDepartment takes the same 0 to mean no choice.
    qint64 selectedId() const { return selectedDepartmentId.value_or(0); }
    bool hasSelection() const { return selectedDepartmentId.has_value(); }
    QString departmentsErrorText() const { return departmentsError.value_or(QString()); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
};

// The controller of one report form about one title; made with the dialog, closed with it.
class ReportBloc : public Bloc<ReportState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the report dialog")
    Q_PROPERTY(ReportState state READ state NOTIFY stateChanged)

public:
    // Starts loading the topics at once.
    ReportBloc(ReportCalls calls, qint64 postId, QObject *parent = nullptr);

    // Can be called again after a failure; departments already stored are used without a request.
    Q_INVOKABLE void loadDepartments();
    // id 0 clears the choice.
    Q_INVOKABLE void selectDepartment(qint64 id);
    // Ignored while a report is being sent; the text is trimmed before it is checked.
    Q_INVOKABLE void submit(const QString &text);
    Q_INVOKABLE void clearFeedback();

Q_SIGNALS:
    // A message newly set: the form shows it (and closes when submitted).
    void feedback(const QString &message, bool submitted);

private:
    QCoro::Task<> load();
    QCoro::Task<> send(qint64 departmentId, QString text);
    void emitReport(ReportState next);

    ReportCalls m_calls;
    qint64 m_postId;
};
