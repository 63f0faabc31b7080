// The formatting functions report and list queries call, on both engines: amounts in words,
// dates with the month's name or in a chosen pattern, money in the Brazilian form, the CNPJ
// mask, ages in whole years and the time between two instants. SQLite computes them with the
// program's own formats (platform/app/BrazilianFormat); PostgreSQL gets twins below that give
// the same texts.
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <QTime>

#include <cmath>
#include <optional>

namespace {

// Money arrives as integer cents (the stored form); a sum or a computed value may come as
// a real number, rounded half away from zero like PostgreSQL's round().
std::optional<exq::Money> centsArgument(const QVariant& value)
{
    if (exq::db::isNull(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::Double)
        return exq::Money::fromCents(std::llround(value.toDouble()));
    bool ok = false;
    const qlonglong cents = value.toLongLong(&ok);
    if (ok)
        return exq::Money::fromCents(cents);
    const double real = value.toString().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return exq::Money::fromCents(std::llround(real));
}

QVariant amountInWords(const QVariantList& args)
{
    const auto cents = centsArgument(args.value(0));
    return cents ? QVariant(exq::amountInWords(*cents)) : QVariant();
}

QVariant formatarCNPJ(const QVariantList& args)
{
    const QVariant& value = args.value(0);
    return exq::db::isNull(value) ? QVariant() : QVariant(exq::formatCnpj(value.toString()));
}

QVariant fnRetornaDataComNomeDoMes(const QVariantList& args)
{
    const QDate date = exq::db::asDate(args.value(0));
    return date.isValid() ? QVariant(exq::formatDateWithMonthName(date)) : QVariant();
}

QVariant fnCalculaIdade(const QVariantList& args)
{
    const QDate birth = exq::db::asDate(args.value(0));
    const QDate on = exq::db::asDate(args.value(1));
    if (!birth.isValid() || !on.isValid())
        return {};
    return exq::ageInYears(birth, on);
}

// `value` in `width` digits, zeros before.
QString zeroPadded(int value, int width)
{
    const QString digits = QString::number(value);
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

// The pattern's tokens yyyy, MM, dd, HH, mm and ss, replaced in that order; anything else
// stays as written. The PostgreSQL twin replaces the same tokens in the same order, from the
// TIMESTAMP as stored. A list calls this for each row: a stored text is read into its day and
// time as written (no local time worked out, no format parsed), the digits put by hand.
QVariant fnFormataData(const QVariantList& args)
{
    const QVariant& valor = args.value(0);
    std::optional<exq::db::WrittenMoment> momento;
    if (valor.typeId() == QMetaType::QString)
        momento = exq::db::writtenMoment(QStringView(valor.toString()).trimmed());
    if (!momento) {
        const QDateTime value = exq::db::asDateTime(valor);
        if (value.isValid())
            momento = exq::db::WrittenMoment{value.date(), value.time()};
    }
    if (!momento || exq::db::isNull(args.value(1)))
        return {};
    const QDate dia = momento->date;
    const QTime hora = momento->time;
    QString text = args.value(1).toString();
    const std::pair<const char*, QString> tokens[] = {{"yyyy", dia.year() >= 1 && dia.year() <= 9999
                                                                   ? zeroPadded(dia.year(), 4)
                                                                   : dia.toString(QStringLiteral("yyyy"))},
                                                      {"MM", zeroPadded(dia.month(), 2)},
                                                      {"dd", zeroPadded(dia.day(), 2)},
                                                      {"HH", zeroPadded(hora.hour(), 2)},
                                                      {"mm", zeroPadded(hora.minute(), 2)},
                                                      {"ss", zeroPadded(hora.second(), 2)}};
    for (const auto& [token, digits] : tokens)
        text.replace(QLatin1String(token), digits);
    return text;
}

QVariant fnFormataValor(const QVariantList& args)
{
    const auto cents = centsArgument(args.value(0));
    return cents ? QVariant(cents->toString()) : QVariant();
}

QVariant fnFormataMoeda(const QVariantList& args)
{
    const auto cents = centsArgument(args.value(0));
    return cents ? QVariant(exq::formatCurrency(*cents)) : QVariant();
}

// A mobile or land-line number as shown: "85999998888" -> "(85) 99999-8888", "8532221111" ->
// "(85) 3222-1111", from its digits; any other count of digits comes back as it is.
QVariant formatarCelular(const QVariantList& args)
{
    const QVariant& value = args.value(0);
    if (exq::db::isNull(value))
        return {};
    const QString text = value.toString();
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.size() != 10 && digits.size() != 11)
        return text;
    return QStringLiteral("(%1) %2-%3").arg(digits.left(2), digits.mid(2, digits.size() - 6), digits.right(4));
}

// The time from the first instant to the second as a text, in whole minutes counted as
// minute marks crossed (as Dialect::minutesBetween counts them): "2 hora(s) e 5 minuto(s)",
// "-0 hora(s) e 30 minuto(s)" when the second comes first. Null when either is Null.
QVariant fnCalculaTempo(const QVariantList& args)
{
    QDateTime inicio = exq::db::asDateTime(args.value(0));
    QDateTime fim = exq::db::asDateTime(args.value(1));
    if (!inicio.isValid() || !fim.isValid())
        return {};
    for (QDateTime* instante : {&inicio, &fim})
        instante->setTime(QTime(instante->time().hour(), instante->time().minute()));
    const qint64 minutos = inicio.secsTo(fim) / 60;
    const qint64 total = minutos < 0 ? -minutos : minutos;
    return QStringLiteral("%1%2 hora(s) e %3 minuto(s)")
        .arg(minutos < 0 ? QStringLiteral("-") : QString())
        .arg(total / 60)
        .arg(total % 60);
}

// 1..999 in words; the same arrays and joins as hundredsInWords in C++.
const char* const postgresHundreds =
    "CREATE OR REPLACE FUNCTION fnExtensoCentena(n INTEGER) RETURNS TEXT LANGUAGE plpgsql IMMUTABLE AS $$ "
    "DECLARE "
    " unidades TEXT[] := ARRAY['um','dois','três','quatro','cinco','seis','sete','oito','nove','dez','onze',"
    "'doze','treze','quatorze','quinze','dezesseis','dezessete','dezoito','dezenove']; "
    " dezenas TEXT[] := ARRAY['dez','vinte','trinta','quarenta','cinquenta','sessenta','setenta','oitenta',"
    "'noventa']; "
    " centenas TEXT[] := ARRAY['cento','duzentos','trezentos','quatrocentos','quinhentos','seiscentos',"
    "'setecentos','oitocentos','novecentos']; "
    " resto INTEGER := n % 100; "
    " texto TEXT := ''; "
    "BEGIN "
    " IF n = 100 THEN RETURN 'cem'; END IF; "
    " IF n >= 100 THEN texto := centenas[n / 100]; END IF; "
    " IF resto > 0 AND texto <> '' THEN texto := texto || ' e '; END IF; "
    " IF resto > 0 AND resto < 20 THEN texto := texto || unidades[resto]; END IF; "
    " IF resto >= 20 THEN "
    "  texto := texto || dezenas[resto / 10]; "
    "  IF resto % 10 > 0 THEN texto := texto || ' e ' || unidades[resto % 10]; END IF; "
    " END IF; "
    " RETURN texto; "
    "END $$;";

// Whole reais and centavos in words from an amount in cents, as first installed: groups of
// three digits joined by ', ', the last by ' e ' when below a hundred or round hundreds.
const char* const postgresAmountInWords =
    "CREATE OR REPLACE FUNCTION Extenso(valor NUMERIC) RETURNS TEXT LANGUAGE plpgsql IMMUTABLE AS $$ "
    "DECLARE "
    " singular TEXT[] := ARRAY['mil','milhão','bilhão','trilhão','quatrilhão']; "
    " plural TEXT[] := ARRAY['mil','milhões','bilhões','trilhões','quatrilhões']; "
    " centavos BIGINT; reais BIGINT; resto BIGINT; centavo INTEGER; grupo INTEGER; menor INTEGER := 0; "
    " escala INTEGER := 0; itens TEXT[] := '{}'; item TEXT; texto TEXT := ''; partes TEXT[] := '{}'; i INTEGER; "
    "BEGIN "
    " IF valor IS NULL THEN RETURN NULL; END IF; "
    " centavos := round(valor); "
    " IF centavos < 0 THEN RETURN 'menos ' || Extenso(-centavos); END IF; "
    " reais := centavos / 100; centavo := centavos % 100; resto := reais; "
    " WHILE resto > 0 LOOP "
    "  grupo := resto % 1000; "
    "  IF grupo > 0 THEN "
    "   IF escala = 0 THEN item := fnExtensoCentena(grupo); "
    "   ELSIF escala = 1 THEN item := CASE WHEN grupo = 1 THEN 'mil' ELSE fnExtensoCentena(grupo) || ' mil' END; "
    "   ELSE item := fnExtensoCentena(grupo) || ' ' || CASE WHEN grupo = 1 THEN singular[escala] "
    "ELSE plural[escala] END; "
    "   END IF; "
    "   IF cardinality(itens) = 0 THEN menor := grupo; END IF; "
    "   itens := item || itens; "
    "  END IF; "
    "  resto := resto / 1000; escala := escala + 1; "
    " END LOOP; "
    " FOR i IN 1 .. cardinality(itens) LOOP "
    "  IF i = 1 THEN texto := itens[i]; "
    "  ELSIF i = cardinality(itens) AND (menor < 100 OR menor % 100 = 0) THEN texto := texto || ' e ' || itens[i]; "
    "  ELSE texto := texto || ', ' || itens[i]; "
    "  END IF; "
    " END LOOP; "
    " IF reais > 0 THEN "
    "  partes := partes || (texto || CASE WHEN reais = 1 THEN ' real' "
    "WHEN reais >= 1000000 AND reais % 1000000 = 0 THEN ' de reais' ELSE ' reais' END); "
    " END IF; "
    " IF centavo > 0 THEN "
    "  partes := partes || (fnExtensoCentena(centavo) || CASE WHEN centavo = 1 THEN ' centavo' ELSE ' centavos' END); "
    " END IF; "
    " IF cardinality(partes) = 0 THEN RETURN 'zero reais'; END IF; "
    " RETURN array_to_string(partes, ' e '); "
    "END $$;"
    "CREATE OR REPLACE FUNCTION NExtenso(valor NUMERIC) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT Extenso(valor) $$;";

const char* const postgresElapsedTime =
    "CREATE OR REPLACE FUNCTION fnCalculaTempo(inicio TIMESTAMP, fim TIMESTAMP) RETURNS TEXT LANGUAGE sql IMMUTABLE "
    "AS $$ SELECT CASE WHEN m < 0 THEN '-' ELSE '' END || CAST(abs(m) / 60 AS TEXT) || ' hora(s) e ' "
    "|| CAST(abs(m) % 60 AS TEXT) || ' minuto(s)' "
    "FROM (SELECT CAST((EXTRACT(EPOCH FROM date_trunc('minute', fim)) "
    "- EXTRACT(EPOCH FROM date_trunc('minute', inicio))) / 60 AS BIGINT) AS m) X $$;";

// formatarCNPJ also masks the CNPJs whose first twelve characters hold capital letters.
const char* const postgresCnpjMask =
    "CREATE OR REPLACE FUNCTION formatarCNPJ(cnpj TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT CASE WHEN cnpj ~ '^[0-9A-Z]{12}[0-9]{2}$' THEN substr(cnpj, 1, 2) || '.' || substr(cnpj, 3, 3) || '.' "
    "|| substr(cnpj, 6, 3) || '/' || substr(cnpj, 9, 4) || '-' || substr(cnpj, 13, 2) ELSE cnpj END $$;";

// The text amountInWords gives in C++: the classes of a number joined by a blank, without
// the comma the first version put between them ("mil cento e um reais"). The same function
// with that one join changed.
QString postgresAmountInWordsWithoutCommas()
{
    const QString comma = QStringLiteral("ELSE texto := texto || ', ' || itens[i];");
    QString text = QString::fromUtf8(postgresAmountInWords);
    Q_ASSERT(text.count(comma) == 1);
    return text.replace(comma, QStringLiteral("ELSE texto := texto || ' ' || itens[i];"));
}

const char* const postgresFormats =
    "CREATE OR REPLACE FUNCTION formatarCNPJ(cnpj TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT CASE WHEN cnpj ~ '^[0-9]{14}$' THEN substr(cnpj, 1, 2) || '.' || substr(cnpj, 3, 3) || '.' "
    "|| substr(cnpj, 6, 3) || '/' || substr(cnpj, 9, 4) || '-' || substr(cnpj, 13, 2) ELSE cnpj END $$;"
    "CREATE OR REPLACE FUNCTION fnRetornaDataComNomeDoMes(data TIMESTAMP) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT CAST(EXTRACT(DAY FROM data) AS INTEGER) || ' de ' || (ARRAY['janeiro','fevereiro','março','abril',"
    "'maio','junho','julho','agosto','setembro','outubro','novembro','dezembro'])"
    "[CAST(EXTRACT(MONTH FROM data) AS INTEGER)] || ' de ' || CAST(EXTRACT(YEAR FROM data) AS INTEGER) $$;"
    "CREATE OR REPLACE FUNCTION fnCalculaIdade(nascimento TIMESTAMP, data TIMESTAMP) RETURNS INTEGER "
    "LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT CAST(EXTRACT(YEAR FROM data) - EXTRACT(YEAR FROM nascimento) AS INTEGER) "
    "- CASE WHEN to_char(data, 'MMDD') < to_char(nascimento, 'MMDD') THEN 1 ELSE 0 END $$;"
    "CREATE OR REPLACE FUNCTION fnFormataData(valor TIMESTAMP, formato TEXT) RETURNS TEXT LANGUAGE sql STABLE AS $$ "
    "SELECT replace(replace(replace(replace(replace(replace(formato, 'yyyy', to_char(valor, 'YYYY')), "
    "'MM', to_char(valor, 'MM')), 'dd', to_char(valor, 'DD')), 'HH', to_char(valor, 'HH24')), "
    "'mm', to_char(valor, 'MI')), 'ss', to_char(valor, 'SS')) $$;"
    "CREATE OR REPLACE FUNCTION fnFormataValor(centavos NUMERIC) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT CASE WHEN round(centavos) < 0 THEN '-' ELSE '' END "
    "|| reverse(regexp_replace(reverse(CAST(trunc(abs(round(centavos)) / 100) AS TEXT)), "
    "'([0-9]{3})(?=[0-9])', '\\1.', 'g')) "
    "|| ',' || lpad(CAST(abs(round(centavos)) % 100 AS TEXT), 2, '0') $$;"
    "CREATE OR REPLACE FUNCTION fnFormataMoeda(centavos NUMERIC) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT CASE WHEN round(centavos) < 0 THEN '-R$ ' ELSE 'R$ ' END || fnFormataValor(abs(centavos)) $$;";

const char* const postgresMobile =
    "CREATE OR REPLACE FUNCTION formatarCelular(numero TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT CASE WHEN length(d) IN (10, 11) THEN '(' || substr(d, 1, 2) || ') ' || substr(d, 3, length(d) - 6) "
    "|| '-' || right(d, 4) ELSE numero END FROM (SELECT regexp_replace(numero, '[^0-9]', '', 'g') AS d) X $$;";

// fnFormataData as first installed replaced the six tokens one by one, each from a to_char of its
// own: twelve calls a row, where a report of a year calls it on every row. The patterns the
// program writes go to a single to_char with the same fields in the same places; any other
// pattern (or Null) is replaced token by token as before. The planner folds the CASE away when
// the pattern is written in the statement, so a row costs one to_char.
const char* const postgresDateFormat =
    "CREATE OR REPLACE FUNCTION fnFormataData(valor TIMESTAMP, formato TEXT) RETURNS TEXT LANGUAGE sql STABLE AS $$ "
    "SELECT CASE formato WHEN 'dd/MM/yyyy' THEN to_char(valor, 'DD/MM/YYYY') "
    "WHEN 'yyyy-MM-dd' THEN to_char(valor, 'YYYY-MM-DD') WHEN 'MM/yyyy' THEN to_char(valor, 'MM/YYYY') "
    "WHEN 'yyyyMM' THEN to_char(valor, 'YYYYMM') "
    "ELSE replace(replace(replace(replace(replace(replace(formato, 'yyyy', to_char(valor, 'YYYY')), "
    "'MM', to_char(valor, 'MM')), 'dd', to_char(valor, 'DD')), 'HH', to_char(valor, 'HH24')), "
    "'mm', to_char(valor, 'MI')), 'ss', to_char(valor, 'SS')) END $$;";

// Then any pattern as one to_char: its text turned into a to_char template, each token replaced in
// the same order by its field and every other character written as quoted text (a backslash and a
// double quote escaped), so nothing but the six tokens is read as a field. The value is then named
// once, which lets PostgreSQL write the function into the statement whatever the argument (the
// server's clock included); a pattern written in the statement becomes a constant template.
// E'' strings: the same backslashes whatever standard_conforming_strings says.
const char* const postgresDateFormatAnyPattern =
    R"(CREATE OR REPLACE FUNCTION fnFormataData(valor TIMESTAMP, formato TEXT) RETURNS TEXT LANGUAGE sql STABLE AS $$ )"
    R"(SELECT to_char(valor, '"' || replace(replace(replace(replace(replace(replace(replace(replace(formato, )"
    R"(E'\\', E'\\\\'), '"', E'\\"'), 'yyyy', '"YYYY"'), 'MM', '"MM"'), 'dd', '"DD"'), 'HH', '"HH24"'), )"
    R"('mm', '"MI"'), 'ss', '"SS"') || '"') $$;)";

const bool registeredFormatFunctions = [] {
    using exq::db::SqlFunctions;
    SqlFunctions::add({QStringLiteral("formatarCelular"), 1, formatarCelular});
    SqlFunctions::add({QStringLiteral("Extenso"), 1, amountInWords});
    SqlFunctions::add({QStringLiteral("NExtenso"), 1, amountInWords});
    SqlFunctions::add({QStringLiteral("formatarCNPJ"), 1, formatarCNPJ});
    SqlFunctions::add({QStringLiteral("fnRetornaDataComNomeDoMes"), 1, fnRetornaDataComNomeDoMes});
    SqlFunctions::add({QStringLiteral("fnCalculaIdade"), 2, fnCalculaIdade});
    SqlFunctions::add({QStringLiteral("fnFormataData"), 2, fnFormataData});
    SqlFunctions::add({QStringLiteral("fnFormataValor"), 1, fnFormataValor});
    SqlFunctions::add({QStringLiteral("fnFormataMoeda"), 1, fnFormataMoeda});
    SqlFunctions::add({QStringLiteral("fnCalculaTempo"), 2, fnCalculaTempo});

    exq::db::Migrations::add({
        QStringLiteral("20261212_1547_core_format_functions"),
        QString(),
        QString::fromUtf8(postgresHundreds) + QString::fromUtf8(postgresAmountInWords) +
            QString::fromUtf8(postgresFormats),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261213_0400_core_extenso_sem_virgulas"),
        QString(),
        postgresAmountInWordsWithoutCommas(),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261213_0410_core_calcula_tempo"),
        QString(),
        QString::fromUtf8(postgresElapsedTime),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261213_0420_core_cnpj_alfanumerico"),
        QString(),
        QString::fromUtf8(postgresCnpjMask),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261213_1411_core_formatar_celular"),
        QString(),
        QString::fromUtf8(postgresMobile),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261218_0000_core_formata_data_um_to_char"),
        QString(),
        QString::fromUtf8(postgresDateFormat),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261218_0030_core_formata_data_qualquer_padrao"),
        QString(),
        QString::fromUtf8(postgresDateFormatAnyPattern),
    });
    return true;
}();

} // namespace
