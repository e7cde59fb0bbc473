#include "screen/auth/bloc/auth_state.h"

QVariantList AuthState::deviceRows() const
{
    QVariantList rows;
    rows.reserve(devices.size());
    for (const Device &device : devices)
        rows.append(QVariant::fromValue(device));
    return rows;
}

AuthState AuthState::error(QString message)
{
    AuthState state = of(Error);
    state.message = std::move(message);
    return state;
}

AuthState AuthState::otpSent(QString phone)
{
    AuthState state = of(OtpSent);
    state.phone = std::move(phone);
    return state;
}

AuthState AuthState::deviceLimit(QList<Device> devices)
{
    AuthState state = of(DeviceLimit);
    state.devices = std::move(devices);
    return state;
}

AuthState AuthState::deviceDeleted(bool repeatsGoogle)
{
    AuthState state = of(DeviceDeleted);
    state.repeatsGoogle = repeatsGoogle;
    return state;
}

AuthState AuthState::forgotPasswordSent(QString message)
{
    AuthState state = of(ForgotPasswordSent);
    state.message = std::move(message);
    return state;
}
