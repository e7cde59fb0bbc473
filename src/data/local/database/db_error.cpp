/*
 * Stores the message also as UTF-8, so what() can return a lasting pointer.
 */
#include "data/local/database/db_error.h"

// m_what reads m_message, not the moved-from parameter, so m_message must stay declared before it.
DbError::DbError(QString message, int code)
    : m_message(std::move(message)), m_code(code), m_what(m_message.toUtf8()) { }
