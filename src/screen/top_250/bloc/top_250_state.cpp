#include "screen/top_250/bloc/top_250_state.h"

Top250State Top250State::loading()
{
    Top250State state;
    state.kind = Loading;
    return state;
}

Top250State Top250State::success(QList<Post> posts)
{
    Top250State state;
    state.kind = Success;
    state.posts = std::move(posts);
    return state;
}

Top250State Top250State::error(QString message)
{
    Top250State state;
    state.kind = Error;
    state.message = std::move(message);
    return state;
}
