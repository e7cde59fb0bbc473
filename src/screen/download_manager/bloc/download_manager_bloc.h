#pragma once
#include "core/bloc.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class DownloadRepository;

struct DownloadManagerState
{
    Q_GADGET
public:
    bool started = false;
};

struct DownloadManagerStarted {};

// The application-wide downloads controller: one for the run, never closed by a page.
class DownloadManagerBloc : public Bloc<DownloadManagerState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(DownloadManagerState state READ state NOTIFY stateChanged)

public:
    explicit DownloadManagerBloc(DownloadRepository *repository, QObject *parent = nullptr);

private:
    void onStarted(DownloadManagerStarted);
    DownloadRepository *m_repository;
};
