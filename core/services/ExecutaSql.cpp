// The deployment's rows from the group's other systems (branches, stock, plan services, banks),
// loaded from a SQL file through the program's own connection: the search indexes' triggers
// call the program's SQL functions, which a database's stock client does not have.
#include "core/services/ExecutaSql.h"

#include "core/services/PrimeiroAcesso.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

namespace exq {

QList<InstrucaoSql> InstrucoesDoArquivoSql(const QString& texto)
{
    QList<InstrucaoSql> instrucoes;
    QString atual;
    int linha = 1;
    int linhaDoInicio = 0; // 0: the statement has no word yet
    enum class Em { Codigo, Aspas, AspasDuplas, Dolar, ComentarioDeLinha, ComentarioDeBloco } em = Em::Codigo;
    const auto termina = [&] {
        const QString instrucao = atual.trimmed();
        if (!instrucao.isEmpty())
            instrucoes.append({instrucao, linhaDoInicio});
        atual.clear();
        linhaDoInicio = 0;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        const QChar seguinte = i + 1 < texto.size() ? texto[i + 1] : QChar();
        if (c == u'\n')
            ++linha;
        switch (em) {
        case Em::ComentarioDeLinha:
            if (c == u'\n') {
                em = Em::Codigo;
                atual += c;
            }
            continue;
        case Em::ComentarioDeBloco:
            if (c == u'*' && seguinte == u'/') {
                em = Em::Codigo;
                ++i;
                atual += u' '; // a comment between two words keeps them apart
            }
            continue;
        case Em::Aspas:
            if (c == u'\'')
                em = Em::Codigo; // a doubled quote closes and opens again
            atual += c;
            continue;
        case Em::AspasDuplas:
            if (c == u'"')
                em = Em::Codigo;
            atual += c;
            continue;
        case Em::Dolar:
            if (c == u'$' && seguinte == u'$') {
                em = Em::Codigo;
                atual += QStringLiteral("$$");
                ++i;
                continue;
            }
            atual += c;
            continue;
        case Em::Codigo:
            break;
        }
        if (c == u'-' && seguinte == u'-') {
            em = Em::ComentarioDeLinha;
            ++i;
            continue;
        }
        if (c == u'/' && seguinte == u'*') {
            em = Em::ComentarioDeBloco;
            ++i;
            continue;
        }
        if (c == u';') {
            termina();
            continue;
        }
        if (linhaDoInicio == 0 && !c.isSpace())
            linhaDoInicio = linha;
        if (c == u'\'')
            em = Em::Aspas;
        else if (c == u'"')
            em = Em::AspasDuplas;
        else if (c == u'$' && seguinte == u'$') {
            em = Em::Dolar;
            atual += QStringLiteral("$$");
            ++i;
            continue;
        }
        atual += c;
    }
    termina();
    return instrucoes;
}

namespace {

// The file's text, or an empty optional with `erro` saying why not (missing, unreadable, not
// UTF-8: the line of the first byte that is not).
std::optional<QString> leArquivoUtf8(const QString& caminho, QString& erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, arquivo.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = arquivo.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    int linha = 1;
    for (const QByteArray& trecho : bytes.split('\n')) {
        QStringDecoder daLinha(QStringDecoder::Utf8);
        const QString lixo = daLinha(trecho);
        if (daLinha.hasError())
            break;
        ++linha;
    }
    erro = QStringLiteral("O arquivo %1 não está em UTF-8 (primeiro caractere inválido na linha %2). Salve-o "
                          "com a codificação UTF-8 e rode o comando de novo; nada foi gravado.")
               .arg(caminho)
               .arg(linha);
    return std::nullopt;
}

// Rows from another system keep that system's keys. On PostgreSQL a key written by hand leaves
// its column's sequence behind, and the next row a screen inserts would take a key already used:
// every sequence goes past the largest key of its column (never back), in the same transaction.
// SQLite's AUTOINCREMENT counts from the largest key by itself.
const char* const kSequenciasAposAsChaves = R"(DO $$
DECLARE
    c record;
    maior bigint;
    ultimo bigint;
    chamada boolean;
BEGIN
    FOR c IN
        SELECT n.nspname AS esquema, t.relname AS tabela, a.attname AS coluna,
               pg_get_serial_sequence(quote_ident(n.nspname) || '.' || quote_ident(t.relname), a.attname) AS sequencia
        FROM pg_class t
        JOIN pg_namespace n ON n.oid = t.relnamespace
        JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped
        WHERE t.relkind IN ('r', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema')
          AND n.nspname NOT LIKE 'pg_toast%' AND has_table_privilege(t.oid, 'SELECT')
    LOOP
        CONTINUE WHEN c.sequencia IS NULL;
        EXECUTE format('SELECT MAX(%I) FROM %I.%I', c.coluna, c.esquema, c.tabela) INTO maior;
        CONTINUE WHEN maior IS NULL;
        EXECUTE format('SELECT last_value, is_called FROM %s', c.sequencia) INTO ultimo, chamada;
        IF maior > ultimo OR (maior = ultimo AND NOT chamada) THEN
            PERFORM setval(c.sequencia, maior, true);
        END IF;
    END LOOP;
END
$$)";

// The file named after the option, or empty.
QString arquivoDaOpcao(const QStringList& argumentos)
{
    const qsizetype i = argumentos.indexOf(QString::fromLatin1(kOpcaoExecutaSql));
    if (i < 0 || i + 1 >= argumentos.size())
        return {};
    const QString arquivo = argumentos[i + 1];
    return arquivo.startsWith(u'-') ? QString() : arquivo;
}

} // namespace

int ExecutaArquivoSql(db::Connection& conexao, const QString& caminho, QString& erro)
{
    const std::optional<QString> texto = leArquivoUtf8(caminho, erro);
    if (!texto)
        return -1;
    const QList<InstrucaoSql> instrucoes = InstrucoesDoArquivoSql(*texto);
    try {
        db::Transaction tx(conexao);
        for (const InstrucaoSql& instrucao : instrucoes) {
            // As written: the file's text is the deployment's own, and a ":" in a literal is
            // no parameter.
            QSqlQuery q(conexao.database());
            if (!q.exec(instrucao.texto)) {
                QString mensagem = q.lastError().databaseText().trimmed();
                if (mensagem.isEmpty())
                    mensagem = q.lastError().text();
                erro = QStringLiteral("Erro na linha %1 de %2: %3\nNada do arquivo foi gravado.")
                           .arg(instrucao.linha)
                           .arg(caminho, mensagem);
                return -1;
            }
        }
        // The file's statements ran past the connection's own path: what the session keeps
        // of any table is read again.
        conexao.markWrittenOutside();
        if (conexao.engine() == db::Engine::Postgres)
            conexao.execScript(QString::fromLatin1(kSequenciasAposAsChaves));
        tx.commit();
    } catch (const std::exception& e) {
        erro = QStringLiteral("Não foi possível executar %1: %2\nNada do arquivo foi gravado.")
                   .arg(caminho, QString::fromUtf8(e.what()));
        return -1;
    }
    return static_cast<int>(instrucoes.size());
}

int ExecutaSqlPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    const QString caminho = arquivoDaOpcao(argumentos);
    if (caminho.isEmpty()) {
        erros << "Informe o arquivo: exequorio " << kOpcaoExecutaSql
              << " <arquivo.sql> [Servidor=<servidor>] [Database=<banco>]" << Qt::endl;
        return 2;
    }
    // A file that cannot be read or is not UTF-8 is refused before any database is opened.
    QString erro;
    if (!leArquivoUtf8(caminho, erro)) {
        erros << erro << Qt::endl;
        return 1;
    }
    // The rest of the arguments name the database; the file's own name is not one of them.
    QStringList doBanco = argumentos;
    doBanco.removeAll(caminho);
    return ComandoPelaContaDoDono(doBanco, saida, erros, [&] {
        const int executadas = ExecutaArquivoSql(DM->ADOConnection1, caminho, erro);
        if (executadas < 0) {
            erros << erro << Qt::endl;
            return 1;
        }
        saida << executadas << " instrução(ões) de " << caminho << " executada(s) no banco de dados " << Local->DataBase
              << "." << Qt::endl;
        return 0;
    });
}

} // namespace exq
