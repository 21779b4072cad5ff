/*
 * Gives each floating-point fault class its fixed UTF-8 message through EMathError's inherited
 * constructor.
 */
#include "platform/core/Exception.h"

EOverflow::EOverflow() : EMathError("Переполнение при операции с плавающей точкой") {}

EZeroDivide::EZeroDivide() : EMathError("Деление на ноль при операции с плавающей точкой") {}

EInvalidOp::EInvalidOp() : EMathError("Недопустимая операция с плавающей точкой") {}
