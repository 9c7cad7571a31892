// String identifiers the value layer loads or hands out, until the resource header has them.
#pragma once

constexpr unsigned kStrEventTypeFirst = 40300;     // name of type c: + 2c, abbreviation: + 2c + 1
constexpr unsigned kStrEventCategoryFirst = 40064; // six names: categories 0-4, then all events
constexpr unsigned kStrQualifierFirst = 40029;     // caption of qualifier q: + q
constexpr unsigned kStrRoleFather = 40107;
constexpr unsigned kStrRoleMother = 40108;
constexpr unsigned kStrRoleGroom = 40400;
constexpr unsigned kStrRoleBride = 40401;
constexpr unsigned kStrRoleHusband = 40402;
constexpr unsigned kStrRoleWife = 40403;
