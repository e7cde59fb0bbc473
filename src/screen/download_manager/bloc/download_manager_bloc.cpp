#include "screen/download_manager/bloc/download_manager_bloc.h"

DownloadManagerBloc::DownloadManagerBloc(DownloadRepository *repository, QObject *parent)
    : Bloc(DownloadManagerState{}, parent), m_repository(repository)
{
    on(&DownloadManagerBloc::onStarted);
}

// The queue loads here once the download engine exists.
void DownloadManagerBloc::onStarted(DownloadManagerStarted) {}
