/*
 * Describes six banks to the one generator and runs it on the logged session. Each description
 * starts from the defaults, changes what its bank does differently and is then shared, unchanged,
 * by every boleto of that bank. An entry point passes its bank's description to generateInSession,
 * which builds a fresh environment from DM and Local and calls generateBoleto. Safra alone adds a
 * hook, which fills the PIX texts before the row is stored.
 */
#include "bank_collection/BoletoGenerators.h"

#include "bank_collection/BoletoItau.h"
#include "bank_collection/SafraPix.h"
#include "core/Local.h"
#include "core/services/Diagnostico.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"

namespace exq::boleto {

namespace {

// The value is never read: initialising it at program start is what runs the two seeds.
const bool seededBoletoGenerators = [] {
    // Both depend on the installation: empty until the administrator sets them; a boleto that
    // needs one says so.
    DeploymentSettings::seed(QString::fromLatin1(kDefaultPostalCodeSetting), QString());
    DeploymentSettings::seed(QString::fromLatin1(kSafraPixHostSetting), QString());
    return true;
}();

// Safra: with the switch on, the BR Code of the boleto's charge location, stored with the row.
void safraPix(BoletoInProgress& b)
{
    // With the switch off both PIX texts stay Null, and the row is stored without them.
    if (!b.parameterSwitch.value_or(false))
        return;
    const QString host =
        b.environment.setting ? b.environment.setting(QString::fromLatin1(kSafraPixHostSetting)) : QString();
    // The free field is already computed when beforeStore runs. The location comes first because
    // the BR Code is built from it.
    const QString localizacao = LocalizacaoPixSafra(host, b.campoLivre);
    b.codQrCode = MontaBRCodeSafra(localizacao);
    b.codUrlQrCode = localizacao;
}

} // namespace

// A description with the bank's arithmetic; the rest as the family does it.
static GeneratorDescription membro(Banco banco)
{
    GeneratorDescription d;
    d.banco = banco;
    return d;
}

const GeneratorDescription& bradescoDescription()
{
    // Built on the first call and kept until the program ends, so the reference a BoletoInProgress
    // holds to it stays valid.
    static const GeneratorDescription d = membro(Banco::Bradesco);
    return d;
}

const GeneratorDescription& bancoDoBrasilDescription()
{
    static const GeneratorDescription d = [] {
        GeneratorDescription m = membro(Banco::BancoDoBrasil);
        // Invoice key 12345 becomes "0000012345".
        m.documentWidth = 10;
        m.readsConvenio = true;
        return m;
    }();
    return d;
}

const GeneratorDescription& grafenoDescription()
{
    static const GeneratorDescription d = [] {
        GeneratorDescription m = membro(Banco::Grafeno);
        m.postalCode = PostalCodeRule::AlwaysDefault;
        m.plainTexts = true;
        // With the server at the 10th, a due date of the 12th becomes the 15th.
        m.graceDueDate = true;
        m.diagnosisFile = QStringLiteral("BoletoGrafeno.SQL");
        return m;
    }();
    return d;
}

const GeneratorDescription& sofisaDescription()
{
    static const GeneratorDescription d = [] {
        GeneratorDescription m = membro(Banco::Sofisa);
        m.documentWidth = 10;
        m.documentIsOurNumber = true;
        m.fixedCarteira = QStringLiteral("121");
        m.readsConvenio = true;
        m.diagnosisFile = QStringLiteral("BoletoSofisa.sql");
        return m;
    }();
    return d;
}

const GeneratorDescription& c6Description()
{
    static const GeneratorDescription d = [] {
        GeneratorDescription m = membro(Banco::C6);
        m.documentWidth = 10;
        m.documentIsOurNumber = true;
        m.readsConvenio = true;
        // With the prefix "BOLETO ADM C6" the key read is "BOLETO ADM C6 - Cód. Cedente".
        m.cedenteSuffix = QStringLiteral(" - Cód. Cedente");
        m.diagnosisFile = QStringLiteral("BoletoC6.sql");
        return m;
    }();
    return d;
}

const GeneratorDescription& safraDescription()
{
    static const GeneratorDescription d = [] {
        GeneratorDescription m = membro(Banco::Safra);
        m.diagnosisFile = QStringLiteral("BoletoSafra.SQL");
        // Goes with the hook below: without a switch number parameterSwitch would not be read, and
        // safraPix would leave every boleto without PIX.
        m.switchParameter = kSafraPixSwitch;
        m.beforeStore = safraPix;
        return m;
    }();
    return d;
}

GenerationEnvironment sessionEnvironment()
{
    GenerationEnvironment environment;
    // Borrowed, not owned: DM must exist before this call and outlive the environment.
    environment.connection = &DM->ADOConnection1;
    environment.idUsuario = Local ? Local->idUsuario : 0;
    // The callbacks look Local up each time they run, so a session that has ended gives an empty
    // text or does nothing.
    environment.setting = [](const QString& key) {
        return Local && Local->Implantacao ? Local->Implantacao->text(key) : QString();
    };
    environment.saveSql = [](const QString& sql, const QString& file, const db::SqlParams& params) {
        if (Local)
            Local->SalvaTextoSQL(sql, file, QString(), params);
    };
    environment.notice = [](const QString& subject, const QString& text) {
        if (!Local)
            return;
        // Stays false when the setting is missing, empty or not a number, and the built-in right
        // is used; a stored "0" is a number and is kept.
        bool numeric = false;
        const qint64 right =
            Local->Implantacao ? Local->Implantacao->text(kDireitoAvisosCobrancaSetting).toLongLong(&numeric) : 0;
        exq::diagnostico::RegistraEAvisa(*Local, subject, text, numeric ? right : kDireitoAvisosCobranca);
    };
    return environment;
}

bool generateInSession(const GeneratorDescription& description, const BoletoArguments& arguments, QString& Erro,
                       GenerationBatch* batch)
{
    GenerationEnvironment environment = sessionEnvironment();
    environment.batch = batch;
    return generateBoleto(description, arguments, environment, Erro);
}

// Passes no batch, like the entry points below, so its statements are planned for their own
// values.
bool GerarBoletoBradesco(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(bradescoDescription(), arguments, Erro);
}

bool GerarBoletoBB(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(bancoDoBrasilDescription(), arguments, Erro);
}

bool GerarBoletoGrafeno(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(grafenoDescription(), arguments, Erro);
}

bool GerarBoletoSofisa(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(sofisaDescription(), arguments, Erro);
}

bool GerarBoletoC6(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(c6Description(), arguments, Erro);
}

bool GerarBoletoSafra(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(safraDescription(), arguments, Erro);
}

} // namespace exq::boleto
