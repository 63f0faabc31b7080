/*
 * Gives each registry screen its own QObject class whose whole behaviour comes from a shared base.
 * A default constructor passes the class's own name to exq::registries::descricao and hands the
 * result to the base, so the screens differ only in the description they receive. All but the last
 * derive from TfrmCadReferencia; the last uses TfrmCadReferencia2. The classes sit in the global
 * namespace, so the name Qt reports for each equals the text used as its key.
 */
#pragma once

#include "registries/CadastroReferencia.h"

// The registry screens built from the table of descriptions (registries/Cadastros.cpp). Each is
// a class of its own, so that the menu opens one instance per screen and lookups name it.

class TfrmCadCausaMorte : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    // The argument is evaluated before the base constructor starts, so the description must be
    // obtainable before any part of the screen exists.
    TfrmCadCausaMorte() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadCausaMorte"))) {}
};

// Q_OBJECT is repeated in each class because it is not inherited: without it,
// metaObject()->className() would report the base's name and qobject_cast could not tell this
// screen from its siblings.
class TfrmCadEstadoCivil : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadEstadoCivil() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadEstadoCivil"))) {}
};

class TfrmCadProfissao : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadProfissao() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadProfissao"))) {}
};

class TfrmCadReligiao : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadReligiao() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadReligiao"))) {}
};

class TfrmCadTipoAposentadoria : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadTipoAposentadoria()
        : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadTipoAposentadoria")))
    {
    }
};

// A screen copied from this pattern needs its name in three places: the class, the constructor and
// the literal. The compiler catches a mismatch between the first two, but not a wrong literal.
class TfrmCadProcedimento : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadProcedimento() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadProcedimento"))) {}
};

class TfrmCadParentesco : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadParentesco() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadParentesco"))) {}
};

class TfrmCadStatusOS : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadStatusOS() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadStatusOS"))) {}
};

class TfrmCadTipoFalecido : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadTipoFalecido() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadTipoFalecido"))) {}
};

class TfrmCadItemAuxiliar : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadItemAuxiliar() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadItemAuxiliar"))) {}
};

class TfrmCadTipoAssunto : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadTipoAssunto() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadTipoAssunto"))) {}
};

class TfrmCadTipoInclusao : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadTipoInclusao() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadTipoInclusao"))) {}
};

class TfrmCadBanco : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadBanco() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadBanco"))) {}
};

class TfrmCadFormaPagamento : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadFormaPagamento() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadFormaPagamento"))) {}
};

class TfrmCadTipoOS : public exq::registries::TfrmCadReferencia {
    Q_OBJECT
public:
    TfrmCadTipoOS() : TfrmCadReferencia(exq::registries::descricao(QStringLiteral("TfrmCadTipoOS"))) {}
};

// The one screen here built on TfrmCadReferencia2. Its description comes from the same lookup as
// the others, so the choice of base is made in this declaration and not by the key.
class TfrmCadTipoAjudaDeCusto : public exq::registries::TfrmCadReferencia2 {
    Q_OBJECT
public:
    TfrmCadTipoAjudaDeCusto()
        : TfrmCadReferencia2(exq::registries::descricao(QStringLiteral("TfrmCadTipoAjudaDeCusto")))
    {
    }
};
