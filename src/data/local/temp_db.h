#pragma once
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/vip_info.h"
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/taxonomy.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Process-wide session and lookup state, never persisted. The accessors are static;
// the one instance carries the change signals for QML and C++ listeners.
//
// isLoggedIn and haveUnreadNotif notify only when the value changes. vipInfo and
// homeSections notify on every assignment: a newly made record or list always differs.
// The plain fields notify when they change, so that QML bindings reading them stay fresh.
class TempDb : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool isLoggedIn READ isLoggedIn WRITE setIsLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(VipInfo vipInfo READ vipInfo NOTIFY vipInfoChanged)
    Q_PROPERTY(bool haveUnreadNotif READ haveUnreadNotif WRITE setHaveUnreadNotif NOTIFY haveUnreadNotifChanged)
    Q_PROPERTY(QList<HomeSection> homeSections READ homeSections NOTIFY homeSectionsChanged)
    Q_PROPERTY(QString username READ username NOTIFY usernameChanged)
    // The avatar address as views may use it: http and https only.
    Q_PROPERTY(QString avatar READ avatarForQml NOTIFY avatarChanged)
    Q_PROPERTY(QString supportLink READ supportLink NOTIFY supportLinkChanged)
    // Lists of gadgets for QML (each element a Genre / Department / Taxonomy).
    Q_PROPERTY(QVariantList genres READ genresForQml NOTIFY genresChanged)
    Q_PROPERTY(QVariantList departments READ departmentsForQml NOTIFY departmentsChanged)
    Q_PROPERTY(QVariantList countries READ countriesForQml NOTIFY countriesChanged)
    Q_PROPERTY(QVariantList languages READ languagesForQml NOTIFY languagesChanged)
    Q_PROPERTY(QVariantList ageRates READ ageRatesForQml NOTIFY ageRatesChanged)
    Q_PROPERTY(QVariantList networks READ networksForQml NOTIFY networksChanged)

public:
    static TempDb *instance();
    static TempDb *create(QQmlEngine *, QJSEngine *);

    // Sent with every API request; read when the request leaves.
    inline static QString apiKey;

    static bool isLoggedIn();
    static void setIsLoggedIn(bool value);
    static VipInfo vipInfo();
    static void setVipInfo(const VipInfo &value);
    static bool haveUnreadNotif();
    static void setHaveUnreadNotif(bool value);
    static QList<HomeSection> homeSections();
    static void setHomeSections(const QList<HomeSection> &value);

    static QString username();
    static void setUsername(const QString &value);
    static QString avatar();
    static void setAvatar(const QString &value);
    static QString supportLink();
    static void setSupportLink(const QString &value);

    static QList<Genre> genres();
    static void setGenres(const QList<Genre> &value);
    static QList<Department> departments();
    static void setDepartments(const QList<Department> &value);
    static QList<Taxonomy> countries();
    static void setCountries(const QList<Taxonomy> &value);
    static QList<Taxonomy> languages();
    static void setLanguages(const QList<Taxonomy> &value);
    static QList<Taxonomy> ageRates();
    static void setAgeRates(const QList<Taxonomy> &value);
    static QList<Taxonomy> networks();
    static void setNetworks(const QList<Taxonomy> &value);

    QString avatarForQml() const;
    QVariantList genresForQml() const;
    QVariantList departmentsForQml() const;
    QVariantList countriesForQml() const;
    QVariantList languagesForQml() const;
    QVariantList ageRatesForQml() const;
    QVariantList networksForQml() const;

signals:
    void isLoggedInChanged();
    void vipInfoChanged();
    void haveUnreadNotifChanged();
    void homeSectionsChanged();
    void usernameChanged();
    void avatarChanged();
    void supportLinkChanged();
    void genresChanged();
    void departmentsChanged();
    void countriesChanged();
    void languagesChanged();
    void ageRatesChanged();
    void networksChanged();

private:
    explicit TempDb(QObject *parent = nullptr) : QObject(parent) { }

    bool m_isLoggedIn = false;
    VipInfo m_vipInfo;
    bool m_haveUnreadNotif = false;
    QList<HomeSection> m_homeSections;
    QString m_username;
    QString m_avatar;
    QString m_supportLink;
    QList<Genre> m_genres;
    QList<Department> m_departments;
    QList<Taxonomy> m_countries;
    QList<Taxonomy> m_languages;
    QList<Taxonomy> m_ageRates;
    QList<Taxonomy> m_networks;
};
