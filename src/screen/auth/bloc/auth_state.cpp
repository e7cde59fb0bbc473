/*
 * Builds the states that carry data for the sign-in page: each factory takes a default state of
 * one kind from of() and fills the one field that kind uses, so the other fields keep their
 * defaults.
 */
#include "screen/auth/bloc/auth_state.h"

QVariantList AuthState::deviceRows() const
{
    QVariantList rows;
    rows.reserve(devices.size());
    // Rows keep the order of the list, so a row's index can serve as the position
    // AuthDeleteDeviceEvent takes.
    for (const Device &device : devices)
        rows.append(QVariant::fromValue(device));
    return rows;
}

AuthState AuthState::error(QString message)
{
    AuthState state = of(AuthKinds::Error);
    state.message = std::move(message);
    return state;
}

AuthState AuthState::otpSent(QString phone)
{
    AuthState state = of(AuthKinds::OtpSent);
    state.phone = std::move(phone);
    return state;
}

AuthState AuthState::deviceLimit(QList<Device> devices)
{
    AuthState state = of(AuthKinds::DeviceLimit);
    state.devices = std::move(devices);
    return state;
}

AuthState AuthState::deviceDeleted(bool repeatsGoogle)
{
    AuthState state = of(AuthKinds::DeviceDeleted);
    state.repeatsGoogle = repeatsGoogle;
    return state;
}

AuthState AuthState::forgotPasswordSent(QString message)
{
    AuthState state = of(AuthKinds::ForgotPasswordSent);
    state.message = std::move(message);
    return state;
}
