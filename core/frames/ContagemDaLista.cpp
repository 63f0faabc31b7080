#include "core/frames/ContagemDaLista.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/BackgroundScalar.h"

#include <QLabel>
#include <QTimer>

namespace exq::frames {

namespace {

const char* const kListaContada = "exqListaContada";
const char* const kContagem = "exqContagemDaLista";

QString Quantidade(qint64 n)
{
    return QStringLiteral("Qtd.: ") + QString::number(n);
}

// A newer list on the label: the count still running for the one before is dropped.
qulonglong NovaLista(QLabel* rotulo)
{
    const qulonglong lista = rotulo->property(kListaContada).toULongLong() + 1;
    rotulo->setProperty(kListaContada, lista);
    delete rotulo->findChild<exq::db::BackgroundScalar*>(QLatin1String(kContagem), Qt::FindDirectChildrenOnly);
    return lista;
}

// The program's connection settings for another connection, with the password of its account
// from the deployment's settings (the connection keeps none).
std::optional<exq::db::ConnectionSettings> ConfiguracaoDaContagem()
{
    std::optional<exq::db::ConnectionSettings> settings = exq::db::openedWith(DM->ADOConnection1);
    if (!settings || settings->engine != exq::db::Engine::Postgres || !Local || !Local->Implantacao)
        return settings;
    for (const bool comoDono : {false, true}) {
        try {
            const exq::db::ConnectionSettings configurada = Local->ConfiguracaoDaConexao(comoDono);
            if (configurada.engine == settings->engine && configurada.host == settings->host &&
                configurada.database == settings->database && configurada.user == settings->user) {
                settings->password = configurada.password;
                break;
            }
        } catch (const std::exception&) {
            // Settings that cannot be read give no password: the account's own rules apply.
        }
    }
    return settings;
}

} // namespace

std::optional<exq::db::ConnectionSettings> ConexaoEmSegundoPlano()
{
    if (DM->ADOConnection1.transactionDepth() > 0)
        return std::nullopt;
    return ConfiguracaoDaContagem();
}

void MostraQuantidade(QLabel* rotulo, int linhas)
{
    NovaLista(rotulo);
    rotulo->setText(Quantidade(linhas));
}

void MostraQuantidade(QLabel* rotulo, const QString& contagem, const exq::db::SqlParams& params,
                      std::function<void(int)> aoContar)
{
    const qulonglong lista = NovaLista(rotulo);
    rotulo->clear();
    const auto mostra = [rotulo, aoContar](const QVariant& total) {
        rotulo->setText(Quantidade(total.toLongLong()));
        if (aoContar)
            aoContar(total.toInt());
    };
    // Within a transaction the list holds rows no other connection sees yet: counted on the
    // program's own connection, as is a database no other connection reaches.
    const std::optional<exq::db::ConnectionSettings> settings = ConexaoEmSegundoPlano();
    if (!settings) {
        QTimer::singleShot(0, rotulo, [rotulo, lista, contagem, params, mostra] {
            if (rotulo->property(kListaContada).toULongLong() != lista)
                return;
            try {
                mostra(DM->ADOConnection1.scalar(contagem, params));
            } catch (const std::exception&) {
                // A count that fails leaves the label empty: the list itself is on screen.
            }
        });
        return;
    }
    auto* conta = new exq::db::BackgroundScalar(*settings, contagem, params, rotulo);
    conta->setObjectName(QLatin1String(kContagem));
    QObject::connect(conta, &exq::db::BackgroundScalar::answered, rotulo, [conta, mostra](const QVariant& total) {
        conta->deleteLater();
        mostra(total);
    });
    QObject::connect(conta, &exq::db::BackgroundScalar::failed, conta, &QObject::deleteLater);
}

} // namespace exq::frames
