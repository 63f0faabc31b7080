#pragma once

// Printed addresses built in SQL from their parts, so that a missing part leaves no stray
// separator: a branch without an address prints nothing, never ", -".
#include <QString>
#include <QStringList>

namespace exq::sql {

// The parts (SQL expressions, Null or blank when missing), trimmed and joined: each separator
// stands before its part, and only between parts that are there. `separadores` has one entry
// fewer than `partes`.
QString JuntaPartes(const QStringList& partes, const QStringList& separadores);
// "street, number - district".
QString LinhaDeEndereco(const QString& rua, const QString& numero, const QString& bairro);
// "city - UF".
QString CidadeUF(const QString& cidade, const QString& uf);

} // namespace exq::sql
