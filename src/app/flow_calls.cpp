/*
 * Ties the calls that QML flow objects make to makers that read the registry and build the calls
 * over its router, repositories and download controller. The makers are lambdas that call
 * locator() in their own bodies, so binding reads nothing from the registry and a later
 * LocatorOverride is still followed. This matters because locator.cpp runs the binding while its
 * statics are initialised, when no service has been made.
 */
#include "app/flow_calls.h"

#include "app/locator.h"
#include "config/dio_helper.h"
#include "core/bound_calls.h"
#include "core/router.h"
#include "repository/app_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/download_center.h"
#include "screen/main/shell_nav.h"
#include "screen/main/session_actions.h"
#include "screen/post_details/media_access.h"
#include "screen/post_details/play_flows.h"
#include "screen/post_details/post_details_actions.h"
#include "screen/post_details/poster_saver.h"

void bindFlowCalls()
{
    BoundCalls<ShellNavCalls>::bind([] { return ShellNavCalls::over(&locator().router()); });
    BoundCalls<SessionActionsCalls>::bind([] {
        // The calls are built over plain pointers that own nothing; they are null until
        // setupLocator has filled the registry.
        Locator &r = locator();
        return SessionActionsCalls::over(r.videoRepository.get(), r.userRepository.get(), &r.router());
    });
    BoundCalls<DownloadCenterCalls>::bind([] {
        Locator &r = locator();
        return DownloadCenterCalls::over(r.downloadManagerBloc.get(), &r.router());
    });
    BoundCalls<MediaAccessCalls>::bind([] { return MediaAccessCalls::over(&locator().router()); });
    BoundCalls<TitlePlayFlowsCalls>::bind([] {
        Locator &r = locator();
        return TitlePlayFlowsCalls::over(&r.router(), r.appRepository.get(), r.videoRepository.get(),
                                         r.downloadManagerBloc.get());
    });
    BoundCalls<PostDetailsActionsCalls>::bind(
        [] { return PostDetailsActionsCalls::over(locator().appRepository.get()); });
    BoundCalls<PosterSaverCalls>::bind([] { return PosterSaverCalls::over(locator().dioHelper.get()); });
}
