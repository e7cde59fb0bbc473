/*
 * Builds the loading, success and error states from a default one, so each sets only its own kind
 * and payload and the rest stays empty.
 */
#include "screen/top_250/bloc/top_250_state.h"

Top250State Top250State::loading()
{
    Top250State state;
    state.kind = Top250Kinds::Loading;
    return state;
}

Top250State Top250State::success(QList<Post> posts)
{
    Top250State state;
    state.kind = Top250Kinds::Success;
    state.posts = std::move(posts);
    return state;
}

Top250State Top250State::error(QString message)
{
    Top250State state;
    state.kind = Top250Kinds::Error;
    state.message = std::move(message);
    return state;
}
