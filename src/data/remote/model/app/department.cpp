/*
 * Converts a department from and to JSON; the ID is read from text but written as a number, so the
 * two forms differ.
 */
#include "data/remote/model/app/department.h"

using namespace JsonRules;

Department Department::fromJson(const Json &json)
{
    Department department;
    department.id = strictIdText(json, "ID");
    department.name = text(json, "name");
    return department;
}

Json Department::toJson() const { return Json{{"ID", id}, {"name", name.toStdString()}}; }
