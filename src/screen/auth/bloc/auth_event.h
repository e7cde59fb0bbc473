#pragma once
#include <QString>

// What the sign-in page asks of its controller. Fields go as typed; the controller trims.
struct AuthLoginWithUsernameEvent
{
    QString username;
    QString password;
};
struct AuthLoginWithTokenEvent
{
    QString token; // the easy-login token pushed over the QR socket
};
struct AuthLoginWithGoogleEvent
{
    QString idToken;
};
struct AuthSendOtpEvent
{
    QString phone;
};
struct AuthVerifyOtpEvent
{
    QString phone;
    QString code;
};
struct AuthDeleteDeviceEvent
{
    int index = -1; // position in the last device list, -1 for every device
};
// The devices dialog closed without a choice: the recovery is over.
struct AuthLeaveDevicesEvent
{ };
// A device was signed out to make room: the last way in again, as it was sent.
struct AuthRepeatSignInEvent
{ };
struct AuthRegisterEvent
{
    QString email;
    QString username;
    QString password;
    QString phone; // may be empty
};
struct AuthForgotPasswordEvent
{
    QString email;
};
