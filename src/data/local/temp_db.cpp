/*
 * Keeps session values and lookup lists in one process-wide object and signals their changes. The
 * static setters pass a field and its signal to one of two helpers, which store first and emit
 * second; the static getters return copies of the same fields. QML gets the same object through
 * create() and reads the lookup lists as variant lists built on demand. No lock guards the fields,
 * so callers have to stay on one thread.
 */
#include "data/local/temp_db.h"

#include "utils/service_url.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {
// A value that can be compared notifies only when it changes.
template<class T> void assignIfChanged(T &field, const T &value, void (TempDb::*changed)())
{
    // An equal value ends here, so a binding that writes back what it has just read cannot loop.
    // On a fresh instance setIsLoggedIn(false) emits nothing, because the field starts as false.
    if (field == value)
        return;
    // Stored before the signal, because directly connected slots run inside the emit and read the
    // field through its getter.
    field = value;
    emit(TempDb::instance()->*changed)();
}

// A record or a list is a new value at every assignment.
template<class T> void assignAlways(T &field, const T &value, void (TempDb::*changed)())
{
    // Without a comparison T needs no operator==, and setting the same list twice signals twice.
    field = value;
    emit(TempDb::instance()->*changed)();
}

template<class T> QVariantList toVariantList(const QList<T> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const T &item : list)
        out.append(QVariant::fromValue(item));
    return out;
}
} // namespace

TempDb *TempDb::instance()
{
    // Built on the first call and never deleted, so the pointer stays valid for code that still
    // runs during shutdown.
    static TempDb *db = new TempDb();
    return db;
}

TempDb *TempDb::create(QQmlEngine *, QJSEngine *)
{
    TempDb *db = instance();
    // Without this the QML engine would own the singleton and delete it with itself, leaving
    // instance() with a dangling pointer.
    QJSEngine::setObjectOwnership(db, QJSEngine::CppOwnership);
    return db;
}

bool TempDb::isLoggedIn() { return instance()->m_isLoggedIn; }
void TempDb::setIsLoggedIn(bool value) { assignIfChanged(instance()->m_isLoggedIn, value, &TempDb::isLoggedInChanged); }
VipInfo TempDb::vipInfo() { return instance()->m_vipInfo; }
void TempDb::setVipInfo(const VipInfo &value) { assignAlways(instance()->m_vipInfo, value, &TempDb::vipInfoChanged); }
bool TempDb::haveUnreadNotif() { return instance()->m_haveUnreadNotif; }
void TempDb::setHaveUnreadNotif(bool value)
{
    assignIfChanged(instance()->m_haveUnreadNotif, value, &TempDb::haveUnreadNotifChanged);
}
QList<HomeSection> TempDb::homeSections() { return instance()->m_homeSections; }
void TempDb::setHomeSections(const QList<HomeSection> &value)
{
    assignAlways(instance()->m_homeSections, value, &TempDb::homeSectionsChanged);
}

QString TempDb::username() { return instance()->m_username; }
void TempDb::setUsername(const QString &value)
{
    assignIfChanged(instance()->m_username, value, &TempDb::usernameChanged);
}
QString TempDb::avatar() { return instance()->m_avatar; }
void TempDb::setAvatar(const QString &value) { assignIfChanged(instance()->m_avatar, value, &TempDb::avatarChanged); }
// The check happens on reading: m_avatar keeps the text as it was set, and avatar() returns it
// unfiltered.
QString TempDb::avatarForQml() const { return ServiceUrl::safe(m_avatar); }
QString TempDb::supportLink() { return instance()->m_supportLink; }
void TempDb::setSupportLink(const QString &value)
{
    assignIfChanged(instance()->m_supportLink, value, &TempDb::supportLinkChanged);
}

QList<Genre> TempDb::genres() { return instance()->m_genres; }
void TempDb::setGenres(const QList<Genre> &value) { assignAlways(instance()->m_genres, value, &TempDb::genresChanged); }
QList<Department> TempDb::departments() { return instance()->m_departments; }
void TempDb::setDepartments(const QList<Department> &value)
{
    assignAlways(instance()->m_departments, value, &TempDb::departmentsChanged);
}
QList<Taxonomy> TempDb::countries() { return instance()->m_countries; }
void TempDb::setCountries(const QList<Taxonomy> &value)
{
    assignAlways(instance()->m_countries, value, &TempDb::countriesChanged);
}
QList<Taxonomy> TempDb::languages() { return instance()->m_languages; }
void TempDb::setLanguages(const QList<Taxonomy> &value)
{
    assignAlways(instance()->m_languages, value, &TempDb::languagesChanged);
}
QList<Taxonomy> TempDb::ageRates() { return instance()->m_ageRates; }
void TempDb::setAgeRates(const QList<Taxonomy> &value)
{
    assignAlways(instance()->m_ageRates, value, &TempDb::ageRatesChanged);
}
QList<Taxonomy> TempDb::networks() { return instance()->m_networks; }
void TempDb::setNetworks(const QList<Taxonomy> &value)
{
    assignAlways(instance()->m_networks, value, &TempDb::networksChanged);
}

// Each read builds a new list, so one that QML already holds does not follow a later setGenres();
// genresChanged makes bindings read again.
QVariantList TempDb::genresForQml() const { return toVariantList(m_genres); }
QVariantList TempDb::departmentsForQml() const { return toVariantList(m_departments); }
QVariantList TempDb::countriesForQml() const { return toVariantList(m_countries); }
QVariantList TempDb::languagesForQml() const { return toVariantList(m_languages); }
QVariantList TempDb::ageRatesForQml() const { return toVariantList(m_ageRates); }
QVariantList TempDb::networksForQml() const { return toVariantList(m_networks); }
