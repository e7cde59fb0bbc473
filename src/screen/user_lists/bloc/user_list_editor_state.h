/*
 * Holds what the list editor's page shows as one value, which the bloc copies, changes and emits
 * whole. QML reads it through properties: plain fields directly, optional ones and post lists
 * through getters that give a fallback or rows.
 */
#pragma once
#include "data/remote/model/videos/post.h"
#include "screen/user_lists/user_list_editor_args.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

// The one state of the list editor. States have no equality: every emission reaches the page.
struct UserListEditorState
{
    // A gadget has no change signals, so QML sees a new value only when the whole state is
    // replaced.
    Q_GADGET
    Q_PROPERTY(bool isEdit MEMBER isEdit)
    Q_PROPERTY(qint64 listId READ listIdValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString searchQuery MEMBER searchQuery)
    Q_PROPERTY(QVariantList searchResults READ searchResultRows)
    Q_PROPERTY(int searchResultCount READ searchResultCount)
    Q_PROPERTY(QVariantList selectedPosts READ selectedRows)
    Q_PROPERTY(int selectedCount READ selectedCount)
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(bool isSearching MEMBER isSearching)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)
    Q_PROPERTY(bool submittedSuccessfully MEMBER submittedSuccessfully)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(bool showSearchPanel READ showSearchPanel)

public:
    bool isEdit = false;
    // Stays unset for a new list even after its create has succeeded; the bloc keeps that id
    // itself.
    std::optional<qint64> listId;
    QString title; // as typed
    QString content; // as typed
    QString searchQuery; // trimmed
    QList<Post> searchResults;
    QList<Post> selectedPosts; // in the order they were added
    // The baseline of an edit's sync: ids here but not selected are removed, selected ids not here
    // are added.
    QList<qint64> initialPostIds; // in the order they were loaded
    bool isLoading = false;
    bool isSearching = false;
    // While this is set, a further submit is ignored.
    bool isSubmitting = false;
    bool submittedSuccessfully = false;
    std::optional<QString> feedbackMessage; // shown once
    // Has meaning only while feedbackMessage is set; clearing the message leaves this flag as it
    // was.
    bool feedbackIsError = false;

    static UserListEditorState initial(const UserListEditorArgs &args);

    // QML gets 0 when there is no id.
    qint64 listIdValue() const { return listId.value_or(0); }
    // Follows the query and not the results, so the panel is also open while a search runs or has
    // found nothing.
    bool showSearchPanel() const { return searchQuery.trimmed().size() >= 2; }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
    int searchResultCount() const { return int(searchResults.size()); }
    int selectedCount() const { return int(selectedPosts.size()); }
    QVariantList searchResultRows() const;
    QVariantList selectedRows() const;
    bool isSelected(qint64 postId) const;
    // The ids of the selection, for the results panel's highlight.
    Q_INVOKABLE bool selected(qint64 postId) const { return isSelected(postId); }
};
