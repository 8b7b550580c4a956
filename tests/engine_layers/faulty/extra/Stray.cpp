// Fixture: a folder no concern declares.
