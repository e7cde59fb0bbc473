/*
 * Builds the editor's first state from its arguments and turns its post lists into rows for QML.
 */
#include "screen/user_lists/bloc/user_list_editor_state.h"

#include "core/paging/paged_list_model.h"

UserListEditorState UserListEditorState::initial(const UserListEditorArgs &args)
{
    UserListEditorState state;
    state.isEdit = args.isEdit();
    // Without a list the id stays unset and both texts stay empty.
    if (const std::optional<UserList> &list = args.list()) {
        state.listId = list->id;
        state.title = list->title;
        state.content = list->content;
    }
    // An edit counts as loading from its first state, before the start event has run.
    state.isLoading = state.isEdit;
    return state;
}

QVariantList UserListEditorState::searchResultRows() const { return PagedListModel::rowsOf(searchResults); }

QVariantList UserListEditorState::selectedRows() const { return PagedListModel::rowsOf(selectedPosts); }

bool UserListEditorState::isSelected(qint64 postId) const
{
    for (const Post &post : selectedPosts) {
        if (post.id == postId)
            return true;
    }
    return false;
}
